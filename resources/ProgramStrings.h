/* Ids of the program's own string table (qlmx32.rc), read by the resource
   compiler and by the code (LoadProgramText, LoadProgramTextOr and the
   loads from the program module). Grouped as the strings_*.rc files that
   hold the texts. Preprocessor lines only: windres reads this file too. */
#ifndef QLMX_PROGRAM_STRINGS_H
#define QLMX_PROGRAM_STRINGS_H

/* File, class and environment names used by start-up (strings_app.rc). */
#define IDS_PROGMAN_CLASS                      2078
#define IDS_LISTVIEW_CLASS                     2079
#define IDS_QLRC                               2080  /* stem of the language library's name */
#define IDS_WINBOOTDIR                         2081
/* Class names the virtual desktops tell apart (strings_app.rc). */
#define IDS_ICON_TITLE_CLASS                   2083  /* "#32772" */
#define IDS_SYSTREEVIEW_CLASS                  2088
#define IDS_SHELL_TRAY_CLASS                   2089
#define IDS_SHELLDLL_DEFVIEW_CLASS             2090
#define IDS_TOOLBAR_CLASS                      2091
#define IDS_COMBOLBOX_CLASS                    2092
#define IDS_PAGER_FONT                         2052  /* face of the pager's titles */
#define IDS_QLMX_HELP_STEM                     2094  /* "\QLMX" */
#define IDS_SYSTEM_INI                         2095
#define IDS_PROGMAN_EXE                        2096
#define IDS_EXPLORER_EXE                       2097
#define IDS_BOOT                               2098
#define IDS_SHELL                              2099
#define IDS_OLDSHELL                           2100
#define IDS_SHUTDOWN_PRIVILEGE                 2126  /* "SeShutdownPrivilege" */
#define IDS_SYSTEM_QLB                         3240  /* the copy of SYSTEM.INI kept while this program is the shell */
#define IDS_WINDIR                             2104
/* Classes whose title bars get no buttons (or, "tty", get them at once). */
#define IDS_DIALOG_CLASS                       2106  /* "#32770" */
#define IDS_TTY_CLASS                          2107  /* "tty" */
#define IDS_CONSOLE_CLASS                      2108  /* "ConsoleWindowClass" */
#define IDS_SPLASH_QLRC                        2109  /* the same stem, for the splash picture's library */

/* Section and key names of QLMX.INI and of the trigger sections of
   ROOT.MNU, and the file names of the configuration directory
   (strings_config.rc). */
#define IDS_STYLE                              304
#define IDS_ICON_SIZE                          305
#define IDS_WITH_ICONS                         306
#define IDS_DRAW_STYLE                         307
#define IDS_FILE_MANAGER                       312
#define IDS_FILE_VIEWER                        313
#define IDS_FILE_EDITOR                        314
#define IDS_CONFIRM                            315
#define IDS_RIGHT_BUTTON                       319
#define IDS_MIDDLE_BUTTON                      320
#define IDS_CTRL_RIGHT_BUTTON                  321
#define IDS_LEFT_RIGHT_BUTTON                  322
#define IDS_ONLY_DESKTOP                       323
#define IDS_LF_FACE_NAME                       324
#define IDS_LF_HEIGHT                          325
#define IDS_LF_WEIGHT                          326
#define IDS_LF_WIDTH                           327
#define IDS_LF_ITALIC                          328
#define IDS_LF_UNDERLINE                       329
#define IDS_ITEM_MENU_FONT                     330
#define IDS_TITLE_MENU_FONT                    331
#define IDS_CLR_SELECTED_BACKGROUND            332
#define IDS_CLR_SELECTED_TEXT                  333
#define IDS_CLR_TEXT                           334
#define IDS_CLR_BACKGROUND                     335
#define IDS_COLORS                             336
#define IDS_WINDOW_MANAGER                     340
#define IDS_FULL_DRAG                          341
#define IDS_WITH_VIRTUAL_DESKTOP               342
#define IDS_VIRTUAL_DESKTOP                    343
#define IDS_ROWS                               344
#define IDS_COLS                               345
#define IDS_MENU_WM_SETTINGS_GLOBAL            346
#define IDS_MENU_WM_OLD_MMODE                  347
#define IDS_MENU_WM_POPUP_OVER_SUB_MARK        348
#define IDS_MENU_WM_POPUP_OVER_SUB_MARK_WIDE   349
#define IDS_EXTENDED_RB_SYS_MENU               350
#define IDS_DESKTOP_ITEMS                      351  /* "DesktopItems", the section of the saved item windows */
#define IDS_SAVE_PRIVATE_DESKTOP               352
#define IDS_ALWAYS_STICK_ICONS                 353
#define IDS_SWITCH_TO_ACTIVE_WINDOW            354
#define IDS_LANGUAGE                           355
#define IDS_DLL_EXTENSION                      356
#define IDS_SHOW_ICONS_IN_VD                   357
#define IDS_DOUBLE_CLICK                       358
#define IDS_TITLE_BAR                          359
#define IDS_NEW_UI_TASKBAR                     360
#define IDS_POPUP_ALIGN                        361
#define IDS_WITH_BITMAP_CACHE                  364
#define IDS_DOCUMENT_ICON_STYLE                365
#define IDS_WITH_DOC_ICON_SHEET                366
#define IDS_DOC_ICON                           367
#define IDS_DOC_ICON_ID                        368
#define IDS_DOC_ICON_LEFT_OFFSET               369
#define IDS_DOC_ICON_TOP_OFFSET                370
#define IDS_DEAKTIVATED                        372
#define IDS_QLTASKBAR                          376
#define IDS_ALIGN                              377
#define IDS_AUTO_HIDE                          378
#define IDS_ON_TOP                             379
#define IDS_RESIZE_DESKTOP                     380
#define IDS_HIDE_DESKTOP_ICONS                 381
#define IDS_DESKBAR_LEFT                       382
#define IDS_DESKBAR_CENTER                     383
#define IDS_DESKBAR_RIGHT                      384
#define IDS_USE_TASBAR                         385
#define IDS_OFTEN_USED                         387
#define IDS_HISTORY                            388
#define IDS_MAX_HISTORY_ITEMS                  389
#define IDS_HISTORY_LABEL                      390
#define IDS_ADD_DOCS                           391
#define IDS_ADD_EXES                           392
#define IDS_MONITOR                            393
#define IDS_MIN_RES                            394
#define IDS_MIN_MEM                            395
#define IDS_MIN_DF                             396
#define IDS_RIGHT_TRACK_RBUTTON_MENUS          397
#define IDS_USE_DIALOG_TOOLTIPS                398
#define IDS_MAX_CENTER_ITEM_WIDE               399
#define IDS_INI_CACHE_SIZE                     400
#define IDS_IGNORE_NET_LOGIN_NAME              401
#define IDS_WIN_SHELL                          403
#define IDS_USE_INTERNAL_DIR_AS_DEFAULT        404
#define IDS_SHOW_ZIP_AS_DIR                    405
#define IDS_DEFAULT_KEY_MAP_MODE               406
#define IDS_AUTO_DISTRIBUTE_SHORTCUTS          409
#define IDS_ENABLE_HOTKEYS                     410
#define IDS_NO_SPLASH_SCREEN                   411
#define IDS_LAUNCH_STARTUP                     412
#define IDS_USE_SYSTEM_DUSTBIN                 413
#define IDS_USE_SYSTEM_RECENT                  414
#define IDS_DETECT_SHELL_FOLDER_IN_DIR         415
#define IDS_XMOUSE_FLAGS                       416
#define IDS_XMOUSE_POPUP_DELAY                 417
/* The system's submenu delay, edited by the configuration sheet. */
#define IDS_DESKTOP_SETTINGS_KEY               2101  /* "Control Panel\desktop" under HKEY_CURRENT_USER */
#define IDS_MENU_SHOW_DELAY                    2102  /* "MenuShowDelay" */
#define IDS_USE_SYSTEM_SEND_TO                 418
#define IDS_USE_SH_FILE_OPERATIONS             419
#define IDS_MS_SANS_SERIF                      2072
#define IDS_QLMX_INI                           2093  /* "\QLMX.INI", below the configuration directory */
#define IDS_SHELL_PARAMS                       2148
#define IDS_ROOT_MNU                           2190  /* "\ROOT.MNU" */
#define IDS_INI_PATTERN                        3073  /* "*.INI" */
#define IDS_MNU_PATTERN                        3074  /* "*.MNU" */
#define IDS_CFG_USER                           3075  /* "\cfg\" */
#define IDS_PROGRAM_QLMX_INI                   3076  /* "\QLMX.INI", below the program directory */
#define IDS_CFG                                3077  /* "\cfg" */
/* The saved Browsers below the registry root of the REGDAT store. */
#define IDS_BROWSERS                           3078  /* "Browsers" */
#define IDS_BROWSERS_SLASH                     3079  /* "Browsers\" */
#define IDS_BROWSER_LIST                       3080  /* "\BrowserList" */
#define IDS_SHELF                              3081  /* "\Shelf" */
#define IDS_ORG_TOP_ITEM                       3082  /* "\OrgTopItem" */
#define IDS_HOTKEYS_INI                        3241  /* "\HOTKEYS.INI", below the configuration directory */
#define IDS_GLOBAL_HOTKEYS                     3242  /* its section */

/* The companion program BRG16DLL.EXE: its command lines and the call
   server's window class; USER32 entry points bound by name
   (strings_winutil.rc). */
#define IDS_COMPANION                          2113  /* "BRG16DLL.EXE " (with its trailing blank) */
#define IDS_MOUSE_EVENT                        2114
#define IDS_KBD_EVENT                          2115
#define IDS_USER32                             2116
#define IDS_END_MENU                           2118
#define IDS_HELPER_SERVER_START                2143
#define IDS_HELPER_SERVER_CLASS                2144

/* Names used by the locale settings and the system and file utilities
   (strings_util.rc). */
#define IDS_MNU_DRIVES                         1028  /* the drives menu's command text */
#define IDS_INTL                               2068
#define IDS_STIME                              2069
#define IDS_SSHORTDATE                         2070
#define IDS_SDATE                              2071
#define IDS_QLFM                               2084
#define IDS_QLCF                               2110
#define IDS_SDECIMAL                           2119
#define IDS_SLIST                              2120
#define IDS_STHOUSAND                          2121
#define IDS_LISTBOX_CLASS                      2128
#define IDS_LISTBOX_TITLE                      2129

/* Key names of the item records of menu files, in the order of the item
   keys (IDS_ITEM_KEY_TYPE + the key), and the section names of the named
   menus of ROOT.MNU (strings_items.rc). */
#define IDS_ITEM_KEY_TYPE                      270
#define IDS_ITEM_KEY_LABEL                     271
#define IDS_ITEM_KEY_CMD                       272
#define IDS_ITEM_KEY_PARAMS                    273
#define IDS_ITEM_KEY_WORKDIR                   274
#define IDS_ITEM_KEY_WINPOS                    275
#define IDS_ITEM_KEY_EXTWINPOS                 276
#define IDS_ITEM_KEY_SUBITEMFLAGS              277
#define IDS_ITEM_KEY_FPATTERN                  278
#define IDS_ITEM_KEY_FPFLAGS                   279
#define IDS_ITEM_KEY_ICONUP                    280
#define IDS_ITEM_KEY_ICONDOWN                  281
#define IDS_ITEM_KEY_LOCKED                    282
#define IDS_NAMED_MENU_GOTO_APPENDIX           3091
#define IDS_NAMED_MENU_SYSMENU_APPENDIX        3092
#define IDS_NAMED_MENU_SENDTO                  3093
#define IDS_NAMED_MENU_SYSSHELF                3094

/* Names and file filters of the window library (strings_window.rc). A
   filter's default file name follows it: the filter's id + 1. */
#define IDS_ICON_FILES_FILTER                  2053
#define IDS_ICON_FILES_NAME                    2054
#define IDS_GRP_FILES_FILTER                   2055
#define IDS_GRP_FILES_NAME                     2056
#define IDS_MNU_FILES_FILTER                   2057
#define IDS_MNU_FILES_NAME                     2058
#define IDS_TEXT_FILES_FILTER                  2059
#define IDS_TEXT_FILES_NAME                    2060
#define IDS_PROGRAM_FILES_FILTER               2061
#define IDS_PROGRAM_FILES_NAME                 2062
#define IDS_ALL_FILES_FILTER                   2063
#define IDS_ALL_FILES_NAME                     2064
#define IDS_TAB_CONTROL_CLASS                  2178

/* Program strings of the menus and the hook services (strings_menus.rc). */
#define IDS_DISPLAY_DRIVER                     2049  /* "DISPLAY", for the menus' device contexts */
#define IDS_RUNNING_INSTANCE_KEY               3095
/* The clipboard menu's command text (IDS_MNU_CLIPBOARD, with the command
   names below) names the menus that are refreshed when the clipboard
   changes. */

/* The internal commands (strings_commands.rc): the prefix that marks one in
   a Cmd text and the command names, compared with an item's Cmd as whole,
   case-sensitive texts. IDS_MNU_DRIVES (1028) is with the utilities'
   names. Ids without a use in the code are kept so the table stays whole. */
#define IDS_MNU_PREFIX                         1025  /* "MNU_" */
#define IDS_MNU_END                            1026
#define IDS_MNU_CONFIG                         1027
#define IDS_MNU_TASKS                          1029
#define IDS_MNU_VSCREEN                        1030
#define IDS_MNU_LISTICONS                      1031
#define IDS_MNU_LISTSUBMENUS                   1032
#define IDS_MNU_SELECTICONITEM                 1033
#define IDS_MNU_LIST_ALLMNUCMDS                1034
#define IDS_MNU_HDEVIDER                       1035
#define IDS_MNU_CALLDLL                        1036
#define IDS_MNU_PRINTERS                       1037
#define IDS_MNU_DEV_BLANK                      1038  /* "MNU_DEV " */
#define IDS_MNU_SC                             1039
#define IDS_MNU_STICKWINDOW                    1040
#define IDS_MNU_DEV                            1041
#define IDS_MNU_HIDEWINDOW                     1042
#define IDS_AT_DESKTOPWINDOW                   1043
#define IDS_AT_MNU_PROCINSTANCE                1044
#define IDS_AT_USER_INI                        1045
#define IDS_MNU_MOUSE_CAP                      1046
#define IDS_MNU_DOWITHALLWINDOWS               1047
#define IDS_AT_DROP_ARGUMENT                   1048
#define IDS_MNU_MBATCH                         1049
#define IDS_MNU_RUN                            1050
#define IDS_AT_FM_FILES                        1051
#define IDS_MNU_VDCONTSYSMENU                  1052
#define IDS_MNU_VD_SWITCHTOSUB                 1053
#define IDS_MNU_INFO                           1054
#define IDS_MNU_REBOOT                         1055
#define IDS_MNU_SHELLDIR_BLANK                 1056  /* "MNU_SHELLDIR " */
#define IDS_MNU_SUBPROCESSCONTROL              1057
#define IDS_MNU_SHELLDIR_STARTUP               1058
#define IDS_MNU_SETENV                         1059
#define IDS_MNU_SUBCONVERTTO                   1060
#define IDS_MNU_HELP                           1061
#define IDS_MNU_VD                             1062
#define IDS_MNU_VDS                            1063
#define IDS_MNU_HDIVIDER                       1064
#define IDS_MNU_HPNF                           1065
#define IDS_QLU_QLTASKBAR                      1066
#define IDS_MNU_TASKS_CASCADE                  1067
#define IDS_MNU_TASKS_TILE_H                   1068
#define IDS_MNU_TASKS_TILE_V                   1069
#define IDS_MNU_TASKS_ALL_MINIMIZE             1070
#define IDS_MNU_TASKS_ALL_CLOSE                1071
#define IDS_MNU_TASKS_ARRANGEICONS             1072
#define IDS_MNU_MTASKS_ALIGN                   1073
#define IDS_MNU_MONITOR                        1074
#define IDS_MNU_QLTASKSSYSMENU                 1075
#define IDS_MNU_QLTASKSSYSMENUDOWITHALL        1076
#define IDS_MNU_QLTASKPROPSUB                  1077
#define IDS_MNU_SAMPLEITEMLIST                 1078
#define IDS_MNU_SHELLDIR                       1079
#define IDS_MNU_DEBUG                          1080
#define IDS_MNU_DIRSHELF                       1081
#define IDS_MNU_ITEMCOLLECTION                 1082
#define IDS_MNU_TEST                           1083
#define IDS_MNU_SHELLFOLDER                    1084
#define IDS_MNU_SYSSHELF                       1085
#define IDS_MNU_CLIPBOARD                      1086
#define IDS_MNU_DUSTBIN                        1087
#define IDS_MNU_PRINTER                        1088
#define IDS_MNU_LISTHEADERCONTEXT              1089
#define IDS_MNU_CONTHISTSTACK                  1090
#define IDS_MNU_CONTHISTSTACK_ITEM             1091
#define IDS_MNU_SELECTDIR                      1092
#define IDS_MNU_GRPCVT                         1093
#define IDS_CMD_POPSUB                         1094  /* "CMD_POPSUB " */
#define IDS_CMD_EXEC                           1095  /* "CMD_EXEC " */
#define IDS_MNU_HOTKEYITEM                     1096
#define IDS_MNU_LISTHOTKEYS                    1097
#define IDS_MNU_SENDTO                         1098
#define IDS_MNU_SENDTO_SUB                     1099
/* Names the commands use besides (strings_commands.rc). */
#define IDS_INTERNAL_ICON                      2065  /* the file name that stands for the program's own icons */
#define IDS_PAGER_CLASS                        2085  /* "ZVWM" */
#define IDS_CASCADE_CHILD_WINDOWS              2141
#define IDS_TILE_CHILD_WINDOWS                 2142
#define IDS_PRINT_VERB                         2177
#define IDS_GROUP_CONVERTER                    2184  /* "\GRPCVT32.EXE", after the program directory */
#define IDS_PROGMAN_MNU                        3085  /* "\PROGMAN.MNU", after the configuration directory */
/* Names of the context commands (strings_commands.rc): the batch file
   behind "command prompt here", the variable naming the command
   interpreter and the interpreters of systems without it. */
#define IDS_SHELL_HERE_BATCH                   2189  /* "TCCWD.BAT" */
#define IDS_COMSPEC                            2191
#define IDS_COMMAND_COM                        2192
#define IDS_CMD_EXE                            2193
/* Messages of the worker that opens an archive member (strings_shell.rc):
   printf formats with the extracted file's path or the command line. */
#define IDS_NO_ASSOCIATED_FILE                 2196  /* "Cannot find associated file %s!" */
#define IDS_CANNOT_OPEN_PROCESS                2197  /* "Cannot Open process %s!" */

/* Capabilities still to come, named in the one message that says so
   (strings_commands.rc): IDS_NOT_YET_FORMAT with the capability's name. */
#define IDS_NOT_YET_FORMAT                     3200  /* "%s is not available in this version yet." */

/* Names of the shell part: the icon database's files, sections and
   header, the name of the program's own icon set and the extensions that
   choose an icon (strings_shell.rc). */
#define IDS_ICN_POSITIONS                      303   /* the index file's section of record offsets */
#define IDS_ICNDB_HEADER                       1537  /* the data file's header, with its line feed */
#define IDS_ICN_START                          1538  /* the key of the header's length */
#define IDS_ICNDB_NAME                         2050  /* "\ICNDB." */
#define IDS_ICNIDX_NAME                        2051  /* "\ICNIDX." */
#define IDS_SHELL_FOLDERS_KEY                  2103  /* below HKEY_CURRENT_USER: the paths of the shell folders */
#define IDS_EXT_EXE                            2073
#define IDS_EXT_COM                            2074
#define IDS_EXT_BAT                            2075
#define IDS_EXT_CMD                            2076

/* The item clipboard's formats, the system's drag cursors and the entry
   names of the file operations library dirops32, bound in this order
   (strings_dragdrop.rc). */
#define IDS_CF_FILENAME                        2149
#define IDS_CF_FILENAMEMAP                     2150
#define IDS_CF_CLIPGITEM                       2151
#define IDS_CF_FILEGROUPDESCRIPTOR             2159
#define IDS_OLE32_DLL                          2161  /* "\OLE32.DLL", below the system directory */
#define IDS_CURSOR_COPY                        2162
#define IDS_CURSOR_MOVE                        2163
#define IDS_CURSOR_LINK                        2164
#define IDS_CURSOR_NONE                        2165
#define IDS_DIROPS                             8193  /* the library's file name */
#define IDS_FOP_OPENFILELIB                    8195
#define IDS_FOP_CLOSEFILELIB                   8196
#define IDS_FOP_SETFLAGS                       8197
#define IDS_FOP_COPYFILES                      8198
#define IDS_FOP_MOVEFILES                      8199
#define IDS_FOP_DELETEFILES                    8200
#define IDS_FOP_CREATEDIR                      8201
#define IDS_FOP_REMOVEDIR                      8202
#define IDS_FOP_DOCD                           8203
#define IDS_FOP_GETCWD                         8204
#define IDS_FOP_GETLASTERROR                   8205
#define IDS_FOP_RESETLASTERROR                 8206
#define IDS_FOP_GETUSERDATA                    8207
#define IDS_FOP_DODIR                          8208
// The recent items menu and junction folders.
#define IDS_RECENT_MENU_FILE                   8450
#define IDS_RECENT_FOLDER                      8451
#define IDS_SHELL_CLASS_INFO                   8452
#define IDS_KEY_CLSID                          8453
#define IDS_KEY_UICLSID                        8454
#define IDS_DESKTOP_INI                        8455

/* Icons of the program module: the drag picture of several items and the
   overlays of the drag cursors (qlmx32.rc). */
#define IDI_DRAG_SEVERAL                       49
#define IDI_OVERLAY_COPY                       58
#define IDI_OVERLAY_MOVE                       59
#define IDI_OVERLAY_NONE                       60
#define IDI_OVERLAY_LINK                       61

/* Mirrored menus of other windows: the class of the window whose menu bar
   MNU_TEST shows (strings_commands.rc). */
#define IDS_CPPFRAME_CLASS                     8350

/* The version strings the file properties sheet's Version page looks for,
   and its queries (strings_shell.rc). */
#define IDS_VERSION_TRANSLATION                4097
#define IDS_VERSION_STRING_PREFIX              4098
#define IDS_VERSION_FILE_VERSION               4099
#define IDS_VERSION_LAST_NAME                  4107

/* The icon sources of the Select Icon dialog, behind the system or the Windows directory */
#define IDS_SHELL32_DLL                        2136
#define IDS_MORICONS_DLL                       2137
#define IDS_EXPLORER_EXE_PATH                  2138
#define IDS_PROGMAN_EXE_PATH                   2139

#endif /* QLMX_PROGRAM_STRINGS_H */
