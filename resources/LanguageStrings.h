/* Ids of the language library QLRC32E.DLL (QLRC32E.rc): its string table,
   read by LoadLanguageText, and the pictures and the dialog that the code
   loads from it. Read by the resource compiler and by the code; grouped as
   the lang_*.rc files that hold them. Preprocessor lines only: windres
   reads this file too. */
#ifndef QLMX_LANGUAGE_STRINGS_H
#define QLMX_LANGUAGE_STRINGS_H

/* Texts of the framework (lang_app.rc). */
#define IDL_TITLE                          40    /* the caption of the program's message boxes */
#define IDL_QUIT_QUERY                     122
#define IDL_RESOURCE_ERROR                 513
#define IDL_RESOURCE_ERROR_TITLE           514
/* The shell switch: the reboot question and its caption, the refusals on
   Windows NT and on systems before Windows 95, and the failure of a change
   of SYSTEM.INI. */
#define IDL_SHELL_REBOOT_QUERY             533
#define IDL_SHELL_REBOOT_TITLE             534
#define IDL_SHELL_REFUSED_NT               535
#define IDL_SHELL_REFUSED_OLD              536
#define IDL_SHELL_BACKUP_FAILED            11110 /* %s the copy, %lu the system's error code */
#define IDL_SHELL_WRITE_FAILED             11111 /* %s SYSTEM.INI, %lu the system's error code */
#define IDL_SHELL_RESTORE_FAILED           11112 /* %s SYSTEM.INI, %lu the system's error code, %s the copy */
#define IDL_SHELL_READ_ONLY                11113 /* %s SYSTEM.INI */
#define IDL_SHELL_GIVE_BACK_FAILED         11114 /* %s SYSTEM.INI, %lu the system's error code */

/* Texts of the configuration reader (lang_config.rc). */
#define IDL_CONFIG_DIR_READONLY            561
#define IDL_CONFIG_DIR_READONLY2           562
/* Writing the settings back: the message and its reasons. */
#define IDL_SAVE_FAILED                    11100 /* %s the reason */
#define IDL_SAVE_NO_FILE                   11101
#define IDL_SAVE_READ_ONLY                 11102 /* %s the file */
#define IDL_SAVE_NO_TEMPORARY              11103 /* %s the directory, %lu the system's error code */
#define IDL_SAVE_WRITE_FAILED              11104 /* %s the file, %lu the system's error code */
#define IDL_SAVE_REPLACE_FAILED            11105 /* %s the file, %lu the system's error code */
#define IDL_SAVE_NOT_READ_BACK             11106 /* %s the file, %s the section */
/* The configuration sheet: the captions of the four draw styles, the
   messages of its number fields, its notices, and a missing dialog library. */
#define IDL_DRAW_STYLE_0                   62    /* looks 0 to 3: 62 to 65 */
#define IDL_DRAW_STYLE_1                   63
#define IDL_DRAW_STYLE_2                   64
#define IDL_DRAW_STYLE_3                   65
#define IDL_FIELD_EMPTY                    524
#define IDL_FIELD_TITLE                    525
#define IDL_FIELD_RANGE                    526
#define IDL_OLD_MENU_MODE_NOTICE           568
#define IDL_MENU_SHOW_DELAY_NOTICE         573
#define IDL_DIALOG_LIBRARY_MISSING         11140 /* %s the library's file name */

/* Texts of the item model (lang_items.rc). */
#define IDL_EMPTY_MENU                     55    /* "(empty)" */
#define IDL_NO_PROPERTIES                  531
#define IDL_DIVIDER_NO_PROPERTIES          560
/* Names of keys for hotkeys: IDL_KEY_NAME_FIRST to IDL_KEY_NAME_LAST name
   the keys that have names of their own, in ascending order of their
   virtual-key codes (codes 3 and 4 take each other's place); the modifier
   names follow. Shift is named by the Shift key's own text. */
#define IDL_KEY_NAME_FIRST                 11001
#define IDL_KEY_NAME_LAST                  11063
#define IDL_KEY_SHIFT                      11009
#define IDL_KEY_ALT                        11064
#define IDL_KEY_CTRL                       11065

/* Texts of the menus: the overflow entry, refusals of the item commands,
   the delete confirmation and the failure message of a program start
   (lang_menus.rc). */
#define IDL_MORE                           38
#define IDL_SELECT_ENTRY                   39
#define IDL_NOT_EDITABLE                   41
#define IDL_DELETE_QUERY                   141
#define IDL_DELETE_QUERY_GAP               142   /* the blank lines after the question */
#define IDL_DELETE_ENTRY                   146   /* "Entry: " */
#define IDL_DELETE_COMMAND                 147   /* "Command: " */
/* The delete question (lang_menus.rc): the message goes into control 110;
   buttons IDYES, IDNO, 101 (all the rest) and 102 (stop). */
#define IDL_DRIVES_TITLE                   115   /* the name of the drives list: the title of a window showing it and the entry of a drive that leads up to it */
/* The caption strip of the menu windows: its status fields (wsprintf
   formats), its menus and the tooltips of the panel buttons by kind. */
#define IDL_STATUS_SELECTION               166   /* %d entries, %s bytes */
#define IDL_STATUS_DIRECTORY               167   /* %s KB, %d entries, %s MB free */
#define IDL_TIP_BUTTON_1                   180   /* the text of IDL_CTX_DEFAULT_PARTS */
#define IDL_TIP_BUTTON_2                   181
#define IDL_TIP_BUTTON_3                   182
#define IDL_TIP_HISTORY                    183
#define IDL_TIP_BUTTON_4                   187
#define IDL_TIP_GOTO                       188
#define IDL_GOTO_MENU                      212
#define IDL_HISTORY_MENU                   213
#define IDL_TIP_BUTTON_7                   214
#define IDL_TIP_COMMAND_LINE               215
#define IDD_DELETE_CONFIRM                 4
#define IDC_DELETE_MESSAGE                 110
#define IDL_LOCKED_EDIT                    515
#define IDL_LOCKED_DELETE                  516
#define IDL_LOCKED_NEW                     517
#define IDL_LOCKED_DROP                    518
#define IDL_LIST_NOT_EDITABLE              11131 /* an edit of the entries of a hierarchical list itself */
#define IDL_SORTED_MENU                    585
#define IDL_START_FAILED                   1281
#define IDL_START_OPEN_VERB                1282  /* "open", when the start named no verb */
#define IDL_START_FILE                     1284
#define IDL_START_PARAMETERS               1285
#define IDL_START_DIRECTORY                1286
#define IDL_START_INCOMPLETE_ASSOCIATION   1287
#define IDL_START_DDE_BUSY                 1288
#define IDL_START_DDE_FAILED               1289
#define IDL_START_DDE_TIMEOUT              1290
#define IDL_START_NO_ASSOCIATION           1291
#define IDL_START_SHARING_VIOLATION        1292
#define IDL_START_OUT_OF_MEMORY            1293
#define IDL_START_UNKNOWN_ERROR            1299
/* The texts of the file error codes 11 and 14 (IDL_FILE_ERROR_BAD_FORMAT,
   IDL_FILE_ERROR_OUT_OF_MEMORY, below) are kept here too. */

/* Texts of the detail columns and sorting of submenus (lang_columns.rc):
   the column captions, the header width samples and the item type names. */
#define IDL_LIST_HEADER_NO_ROOT            3     /* the one part of a header whose list shows no submenu */
#define IDL_COLUMN_SIZE                    4
#define IDL_COLUMN_DATE                    5
#define IDL_COLUMN_EXTENSION               6     /* the sort key without a text of its own */
#define IDL_SORT_DESCENDING                8
#define IDL_TYPE_FOLDER                    59    /* the text of IDL_CTX_NEW_DIRECTORY_MENU */
#define IDL_COLUMN_UNSORTED                168
#define IDL_COLUMN_NAME                    169
#define IDL_COLUMN_COMMAND                 170
#define IDL_COLUMN_PARAMETERS              171
#define IDL_SORT_SUBMENUS_FIRST            172
#define IDL_COLUMN_TIME                    173
#define IDL_COLUMN_ATTRIBUTES              174
#define IDL_COLUMN_FOLDER                  175
#define IDL_COLUMN_RATIO                   176
#define IDL_COLUMN_PACKED                  177
#define IDL_SORT_FOLDERS_FIRST             178
#define IDL_COLUMN_TYPE                    179
#define IDL_FOLDER_SIZE                    191
#define IDL_FOLDER_TYPE                    192
#define IDL_TYPE_ITEM                      195
#define IDL_TYPE_MENU_ENTRY                196
#define IDL_TYPE_FILE                      197
#define IDL_TYPE_TASK                      198
#define IDL_TYPE_SELF_DRAWING              199
#define IDL_TYPE_DIVIDER                   200
#define IDL_TYPE_TITLE                     201
#define IDL_TYPE_COMMAND                   202
#define IDL_TYPE_WINDOW_MENU               203
#define IDL_TYPE_SUBMENU                   204
#define IDL_TYPE_TASK_LIST                 205
#define IDL_TYPE_COMMAND_SUBMENU           206
#define IDL_TYPE_CONTEXT_MENU              207
#define IDL_TYPE_SHELL_ENTRY               208
#define IDL_TYPE_SHELL_FOLDER              209
#define IDL_TYPE_MENU_COMMAND              210
#define IDL_TYPE_MENU                      211
/* The header width of a column is that of its sample text and four blanks. */
#define IDL_WIDTH_NAME                     10100
#define IDL_WIDTH_SIZE                     10101
#define IDL_WIDTH_DATE                     10102
#define IDL_WIDTH_TIME                     10103
#define IDL_WIDTH_ATTRIBUTES               10104
#define IDL_WIDTH_FOLDER                   10105
#define IDL_WIDTH_PACKED                   10106
#define IDL_WIDTH_RATIO                    10107
#define IDL_WIDTH_RESERVED                 10108
#define IDL_WIDTH_TYPE                     10109
#define IDL_WIDTH_EXTENSION                10110

/* Texts of the file utilities: the separator after a file size, the file
   error box and the texts of the system's file error codes, each at
   IDL_FILE_ERROR_BASE + the code (lang_util.rc). */
#define IDL_SIZE_SEPARATOR                 87    /* the text after the size in a file information line */
#define IDL_FILE_ERROR_BASE                10000
#define IDL_FILE_ERROR_NONE                10000
#define IDL_FILE_ERROR_INVALID_FUNCTION    10001
#define IDL_FILE_ERROR_FILE_NOT_FOUND      10002
#define IDL_FILE_ERROR_PATH_NOT_FOUND      10003
#define IDL_FILE_ERROR_TOO_MANY_OPEN_FILES 10004
#define IDL_FILE_ERROR_ACCESS_DENIED       10005
#define IDL_FILE_ERROR_INVALID_HANDLE      10006
#define IDL_FILE_ERROR_NOT_ENOUGH_MEMORY   10008
#define IDL_FILE_ERROR_BAD_FORMAT          10011
#define IDL_FILE_ERROR_INVALID_ACCESS      10012
#define IDL_FILE_ERROR_OUT_OF_MEMORY       10014
#define IDL_FILE_ERROR_INVALID_DRIVE       10015
#define IDL_FILE_ERROR_CURRENT_DIRECTORY   10016
#define IDL_FILE_ERROR_NOT_SAME_DEVICE     10017
#define IDL_FILE_ERROR_NO_MORE_FILES       10018
#define IDL_FILE_ERROR_WRITE_PROTECT       10019
#define IDL_FILE_ERROR_BAD_UNIT            10020
#define IDL_FILE_ERROR_NOT_READY           10021
#define IDL_FILE_ERROR_CRC                 10023
#define IDL_FILE_ERROR_SEEK                10025
#define IDL_FILE_ERROR_UNKNOWN_MEDIA       10026
#define IDL_FILE_ERROR_SECTOR_NOT_FOUND    10027
#define IDL_FILE_ERROR_WRITE_FAULT         10029
#define IDL_FILE_ERROR_READ_FAULT          10030
#define IDL_FILE_ERROR_GENERAL_FAILURE     10031
#define IDL_FILE_ERROR_SHARING_VIOLATION   10032
#define IDL_FILE_ERROR_LOCK_VIOLATION      10033
#define IDL_FILE_ERROR_WRONG_DISK          10034
#define IDL_FILE_ERROR_SHARING_BUFFER      10036
#define IDL_FILE_ERROR_END_OF_FILE         10038
#define IDL_FILE_ERROR_DISK_FULL           10039
#define IDL_FILE_ERROR_NOT_SUPPORTED       10050
#define IDL_FILE_ERROR_NETWORK_PATH        10053
#define IDL_FILE_ERROR_NETWORK_ACCESS      10065
#define IDL_FILE_ERROR_NETWORK_NAME        10067
#define IDL_FILE_ERROR_FILE_EXISTS         10080
#define IDL_FILE_ERROR_CANNOT_MAKE         10082
#define IDL_FILE_ERROR_INT24               10083
#define IDL_FILE_ERROR_INVALID_PARAMETER   10087
#define IDL_FILE_ERROR_HEAD                10090
#define IDL_MODE_CREATE                    10091
#define IDL_MODE_DELETE                    10092
#define IDL_MODE_READWRITE                 10094
#define IDL_MODE_WRITE                     10095
#define IDL_FILE_ERROR_PATH                10096
#define IDL_FILE_ERROR_TRIED               10097
#define IDL_FILE_ERROR_CODE                10098
#define IDL_FILE_ERROR_TITLE               10099

/* Texts, the about dialog and the splash pictures of the window library
   (lang_window.rc). */
#define IDL_CLIPBOARD                      20    /* the clipboard menu's title */
#define IDL_TOO_MANY_DIALOGS               569
#define IDL_TOO_MANY_FILES                 7401
/* The splash picture, which the about box shows too, and its mask (white
   is transparent). The mask follows the picture: a picture control "I;n"
   takes bitmap n masked by bitmap n + 1. */
#define IDB_SPLASH                         120
#define IDB_SPLASH_MASK                    121
#define IDD_ABOUT                          2
#define IDC_ABOUT_PICTURE                  102
#define IDC_ABOUT_VERSION                  1002

/* Texts of the internal commands: questions and errors of the commands,
   the labels of the entries their submenus make (lang_commands.rc). */
#define IDL_TASK_LIST                      28    /* the label of a task list made by a command */
#define IDL_NO_SECTIONS                    46    /* followed directly by the file name */
#define IDL_NO_OWN_ICON                    48    /* the first entry of an icon list */
#define IDL_NO_ICONS                       49    /* followed by ": " and the file name */
#define IDL_SAMPLE_EXIT                    50
#define IDL_SAMPLE_INFO                    82
#define IDL_SHELL_QUIT_QUERY               121
#define IDL_RESTART_WINDOWS_QUERY          123
#define IDL_SAMPLE_PROGRAM                 149
#define IDL_SAMPLE_PROGRAM_CMD             150
#define IDL_SAMPLE_SELECTED                151
#define IDL_SAMPLE_SELECTED_CMD            152
#define IDL_GROUP_CONVERTER                185
#define IDL_CALL_FAILED                    519   /* followed directly by one of the three reasons */
#define IDL_CALL_NO_LIBRARY                520
#define IDL_CALL_NO_FUNCTION               521
#define IDL_CALL_ERROR                     522
#define IDL_CALL_TITLE                     523
#define IDL_CALL_MALFORMED                 11141 /* a reason too: the text names no library and function */
#define IDL_SETENV_FAILED                  537   /* followed by a line feed and the setting */
#define IDL_START_PAGER_QUERY              559
#define IDL_REBOOT_SYSTEM_QUERY            575
#define IDL_LOGOFF_QUERY                   576
#define IDL_SHUTDOWN_QUERY                 577
#define IDL_RESTART_COMPUTER_QUERY         578
#define IDL_END_SESSION_QUERY              579

/* Texts of the context commands of list entries: the captions of the
   entries and submenus of an entry's context menu, the Explorer options
   placed before a folder, and the Send To submenu (lang_context.rc). */
#define IDL_CTX_FILE_PROPERTIES            2
#define IDL_CTX_SORT_MENU                  14
#define IDL_CTX_CLEAR_CLIPBOARD            15
#define IDL_CTX_COPY                       16
#define IDL_CTX_PASTE                      17
#define IDL_CTX_COPY_APPEND                18
#define IDL_CTX_CLIPBOARD_MENU             19
/* The edit submenu's caption is IDL_CLIPBOARD (20). */
#define IDL_CTX_NEW_MENU                   21
#define IDL_CTX_EDIT_ITEM                  22
#define IDL_CTX_DELETE_ITEM                23
#define IDL_CTX_PARTS_MENU                 24
#define IDL_CTX_AS_PINNED_MENU             36
#define IDL_CTX_AS_HIER_LIST               37
#define IDL_CTX_NEW_COMMAND                44
#define IDL_CTX_NEW_PROGRAM                57
#define IDL_CTX_NEW_SUBMENU                58
#define IDL_CTX_NEW_DIRECTORY_MENU         59
#define IDL_CTX_OPEN                       66    /* the text of IDL_CMD_RUN */
#define IDL_CTX_COPY_FILES                 78
#define IDL_CTX_MOVE_FILES                 79
#define IDL_CTX_DELETE_FILES               80
#define IDL_CTX_RENAME_FILE                81
#define IDL_CTX_NEW_DIRECTORY              85
#define IDL_CTX_EXPLORE                    90
#define IDL_CTX_NEW_SHORTCUT               92
#define IDL_CTX_EXPLORER_TREE              99
#define IDL_CTX_EXPLORER_FOLDER            100
#define IDL_CTX_EXPLORER_ROOT              101
#define IDL_CTX_EXPLORER_TREE_OPTIONS      102   /* placed before the quoted folder */
#define IDL_CTX_EXPLORER_FOLDER_OPTIONS    103
#define IDL_CTX_EXPLORER_ROOT_OPTIONS      104
#define IDL_CTX_SUBITEMS                   163
#define IDL_CTX_NESTED_MENU                124   /* followed by the submenu's label and a quote */
#define IDL_CTX_SHELL_ENTRY                158   /* the shell's own commands of a file */
#define IDL_CTX_REMOVE_ENTRY               164
#define IDL_CTX_DEFAULT_PARTS              180
#define IDL_CTX_AS_BROWSER                 184
#define IDL_CTX_SHOW_IN_BROWSER            189
#define IDL_CTX_CUT                        190
#define IDL_SEND_TO                        588
#define IDL_CTX_COMMAND_PROMPT             589

/* Texts of the shell part: the StartUp menu, the entries of directory
   listings and the drives list, the directory columns, type names of the
   file-type table and the refusal of a file name (lang_shell.rc). */
#define IDL_STARTUP_SECTION                88    /* the section of the StartUp menu */
#define IDL_STARTUP_SOURCE                 89    /* its menu file (or directory) */
#define IDL_EMPTY_DIRECTORY                153   /* the entry of an empty directory */
#define IDL_COLLECTION_COUNT_SUFFIX        154   /* after the number of items in a collection's label */
#define IDL_DRIVES                         186   /* the caption of the drives list */
/* Texts of the live items: the monitor labels, the task list and the
   captions of the command catalogue (lang_live.rc). The catalogue's
   captions 20, 28, 50 and 82 are the texts above. */
#define IDL_MONITOR_MEMORY                 137   /* followed by the free KB */
#define IDL_MONITOR_MEMORY_UNIT            138
#define IDL_MONITOR_RESOURCES              139   /* followed by the second value */
#define IDL_MONITOR_RESOURCES_SECOND       140   /* followed by the third value and "%" */
#define IDL_MONITOR_CPU                    161   /* printf format with one integer conversion */
#define IDL_HIDDEN_WINDOWS                 119
#define IDL_WINDOW_GONE                    148
#define IDL_CMD_HELP                       107
#define IDL_CMD_DIVIDER                    56
#define IDL_CMD_CONFIG                     51
#define IDL_CMD_PAGER                      120
#define IDL_CMD_DESKTOP_LIST               111
#define IDL_CMD_DESKTOP                    54
#define IDL_CMD_RUN                        66
#define IDL_CMD_REBOOT                     83
#define IDL_CMD_SHELL_FOLDER               156
#define IDL_CMD_MENU_LIST                  157
#define IDL_CMD_MENU_BATCH                 91
#define IDL_CMD_SETENV                     106
#define IDL_CMD_CALLDLL                    67

#define IDL_TYPE_WITHOUT_EXTENSION         193   /* the type of a file without an extension */
#define IDL_TYPE_UNKNOWN_SUFFIX            194   /* after an extension the table does not know */
#define IDL_BAD_FILE_NAME                  7511  /* followed by the refused name */
#define IDL_DROPPED_PATH_TOO_LONG          7512  /* followed by the refused path */
#define IDL_FOLDER_WITHOUT_FILES           11130 /* a paste into a shell folder that is no directory */

/* Texts of the file-operation session (lang_fileops.rc). */
#define IDL_NO_FILEOPS_LIBRARY             590
#define IDL_FILEOPS_ENTRY_MISSING          591
#define IDL_FILE_OPERATION_FAILED          7510  /* followed by the file, the target and the library's reason */

/* Texts of the file properties sheet (lang_fileops.rc). */
#define IDL_PROPERTIES_ENTRIES             42    /* follows the number of entries */
#define IDL_PROPERTIES_NO_DIRECTORY        43    /* stands for the directory of a path without one */
#define IDL_PROPERTIES_DRIVE_SIZE          116   /* the size label of a drive */
#define IDL_PROPERTIES_DRIVE_TOTAL         117   /* between a drive's free and total bytes */
#define IDL_PROPERTIES_COUNTED             155   /* the size label of a directory whose contents are counted */

/* Texts of the file actions' dialog (lang_fileops.rc). */
#define IDL_FILE_ACTION_DIRECTORY          527   /* label of the directory field */
#define IDL_FILE_ACTION_TO                 528   /* label of the destination field */
#define IDL_FILE_ACTION_FAILED             7530  /* heads the box of the steps that failed */
#define IDL_DELETE_FAILED                  7531  /* followed by the file and the reason */
#define IDL_DIRECTORY_NOT_MADE             7532  /* followed by the path and the reason */
#define IDL_DIRECTORY_INTO_ITSELF          7533  /* the reason a directory cannot go to a target */
#define IDL_CTX_SELECT_FILES               7534  /* the context command that selects files by a pattern */
#define IDL_NAME_NEEDS_DIRECTORY           7535  /* followed by a relative name given without a directory */

/* Captions of the extended system menu and the desktop entries (lang_winmgr.rc). */
#define IDL_SYSMENU_RESTORE                25
#define IDL_SYSMENU_MINIMIZE               26
#define IDL_SYSMENU_MAXIMIZE               27
#define IDL_SYSMENU_CLOSE                  29
#define IDL_SYSMENU_ON_TOP                 33
#define IDL_SYSMENU_NOT_ON_TOP             34
#define IDL_SYSMENU_TO_BOTTOM              35
#define IDL_PAGER_TITLE                    53    /* the pager window's title */
#define IDL_SYSMENU_STICK                  68
#define IDL_SYSMENU_UNSTICK                69
#define IDL_SYSMENU_SHOW_ON_DESKTOP        70
#define IDL_SYSMENU_FREE_DESKTOP           75
#define IDL_SYSMENU_DESKTOPS               76
#define IDL_SYSMENU_LINE_UP                77
#define IDL_SYSMENU_RAISE_PRIORITY         93
#define IDL_SYSMENU_LOWER_PRIORITY         94
#define IDL_SYSMENU_END_PROCESS            95
#define IDL_SYSMENU_PROCESS_CONTROL        96
#define IDL_SYSMENU_CONVERT_TO             105
#define IDL_DESKTOP_ENTRY                  110   /* followed by the column, a blank and the row */
#define IDL_SYSMENU_DESKTOPS_OF_SWITCH     112
#define IDL_SYSMENU_CLOSE_PAGER            113
#define IDL_SYSMENU_DIR_PROPERTIES         118
#define IDL_SYSMENU_BROWSER                165

/* The deskbar's task menus (lang_winmgr.rc). */
#define IDL_TASKS_CASCADE                  126
#define IDL_TASKS_TILE_H                   127
#define IDL_TASKS_TILE_V                   128
#define IDL_TASKS_ALL_WINDOWS              129
#define IDL_TASKS_ARRANGE_ICONS            130
#define IDL_TASKS_ALL_MINIMIZE             131
#define IDL_TASKS_ALL_CLOSE                132
/* The deskbar (lang_winmgr.rc): its content's label, its settings menu,
   and the parts of the message when another bar holds its edge. */
#define IDL_DESKBAR_LABEL                  125
#define IDL_DESKBAR_AUTOHIDE               133
#define IDL_DESKBAR_NONE                   134
#define IDL_DESKBAR_TOP                    135
#define IDL_DESKBAR_BOTTOM                 136
#define IDL_APPBAR_CONFLICT                580
#define IDL_APPBAR_CONFLICT_EDGE           581   /* followed by the edge asked for */
#define IDL_APPBAR_EDGE_TOP                582
#define IDL_APPBAR_EDGE_BOTTOM             583
#define IDL_APPBAR_CONFLICT_OTHER          584   /* followed by the opposite edge */

/* The item property sheets */
#define IDL_RUN_DIALOG_CAPTION             84
#define IDL_SUBMENU_LIST_TITLE             45
#define IDL_NEW_SUBMENU_LABEL              108
#define IDL_SUBMENU_FIELD_EMPTY            532
#define IDL_ITEM_LABEL_EMPTY               539
#define IDL_ITEM_COMMAND_EMPTY             540
#define IDL_ITEM_PROGRAM_MISSING           541   /* followed by the program and 542 */
#define IDL_ITEM_PROGRAM_MISSING2          542
#define IDL_ITEM_WORKDIR_MISSING           543   /* followed by the directory and 544 */
#define IDL_ITEM_WORKDIR_MISSING2          544
#define IDL_ICON_LIST_TITLE                47
#define IDL_ICON_FILE_MISSING              545   /* followed by the file and 546 */
#define IDL_ICON_FILE_MISSING2             546
#define IDL_ICON_NOT_IN_FILE               547   /* followed by the file, 548 and the index */
#define IDL_ICON_NOT_IN_FILE2              548
#define IDL_DIR_LABEL_EMPTY                549
#define IDL_DIR_EMPTY                      550
#define IDL_DIR_MISSING                    551   /* followed by the directory and 552 */
#define IDL_DIR_MISSING2                   552
#define IDL_NO_TEXT_NO_ICONS               567
#define IDL_PICK_MIN_POSITION              1033  /* loaded from the language library: the program's strings share the id */
/* The Link sheet and the internal item sheet (the descriptions 1025 to 1049
   are loaded from the language library: the program's strings share the ids) */
#define IDL_INTERNAL_LABEL_EMPTY           538
#define IDL_LINK_NAME_EMPTY                553
#define IDL_LINK_COMMAND_EMPTY             554
#define IDL_LINK_TARGET_MISSING            555   /* followed by the target and 556 */
#define IDL_LINK_TARGET_MISSING2           556
#define IDL_LINK_MOVE_FAILED               557
#define IDL_LINK_SAVE_FAILED               558
#define IDL_CMDDESC_TASKS                  1025
#define IDL_CMDDESC_CONFIG                 1026
#define IDL_CMDDESC_VSCREEN                1027
#define IDL_CMDDESC_END                    1028
#define IDL_CMDDESC_UNKNOWN                1029
#define IDL_CMDDESC_DIVIDER                1030
#define IDL_CMDDESC_RUN                    1031
#define IDL_CMDDESC_CALLDLL                1032
#define IDL_CMDDESC_REBOOT                 1034
#define IDL_CMDDESC_INFO                   1035
#define IDL_CMDDESC_MBATCH                 1036
#define IDL_CMDDESC_SETENV                 1037
#define IDL_CMDDESC_HELP                   1038
#define IDL_CMDDESC_VD                     1039
#define IDL_CMDDESC_VDS                    1040
#define IDL_CMDDESC_CLOCK                  1041
#define IDL_CMDDESC_RESOURCES              1042
#define IDL_CMDDESC_MEMORY                 1043
#define IDL_CMDDESC_DISKFREE               1044
#define IDL_CMDDESC_SHELLFOLDER            1045
#define IDL_CMDDESC_LISTSUBMENUS           1046
#define IDL_CMDDESC_CPU                    1047
#define IDL_CMDDESC_CLIPBOARD              1048
#define IDL_CMDDESC_DUSTBIN                1049

#endif /* QLMX_LANGUAGE_STRINGS_H */
