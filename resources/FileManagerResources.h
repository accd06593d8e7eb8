/* Ids of the file manager's dialog library QLFM32E.DLL (QLFM32E.rc): its
   own string table and the dialogs the program loads from it. Read by the
   resource compiler and by the code. Preprocessor lines only: windres reads
   this file too. */
#ifndef QLMX_FILE_MANAGER_RESOURCES_H
#define QLMX_FILE_MANAGER_RESOURCES_H

/* Texts of the file-operation questions. */
#define IDF_OVERWRITE_FILE                 261   /* "Overwrite File:" */
#define IDF_DELETE_PROTECTED               274   /* "Delete file with protected attributes:" */
/* Texts of the file properties sheet. */
#define IDF_COMMON_DIRECTORY               277   /* followed by the directory the entries share */
#define IDF_NO_COMMON_DIRECTORY            278
#define IDF_EARLIEST_DATE                  279   /* followed by the earliest time and date */
#define IDF_LATEST_DATE                    280   /* starts a new line; followed by the latest */
#define IDF_TOTAL_SIZE                     281   /* followed by the total size */

/* The "File-Action" dialog: progress and questions of a file operation. */
#define IDD_FILE_ACTION                    27
#define IDC_FILE_ACTION_YES                6
#define IDC_FILE_ACTION_NO                 7
#define IDC_FILE_ACTION_YES_TO_ALL         101
#define IDC_FILE_ACTION_NO_TO_ALL          102
#define IDC_FILE_ACTION_LINE               310
#define IDC_FILE_ACTION_FROM               311
#define IDC_FILE_ACTION_TO                 312
#define IDC_FILE_ACTION_SPARE1             313
#define IDC_FILE_ACTION_SPARE2             314
#define IDC_FILE_ACTION_HELP               998

/* The copy, move, delete, rename and new-directory dialog. */
#define IDD_COPY_MOVE                      22
#define IDC_COPY_MOVE_DIRECTORY_LABEL      200
#define IDC_COPY_MOVE_DIRECTORY            107
#define IDC_COPY_MOVE_FILES_LABEL          103
#define IDC_COPY_MOVE_FILES                104
#define IDC_COPY_MOVE_TO_LABEL             106
#define IDC_COPY_MOVE_TO                   105
#define IDC_COPY_MOVE_HELP                 998
#define IDC_COPY_MOVE_DIR_BUTTON           108
#define IDC_COPY_MOVE_FILES_BUTTON         109

/* The select files dialog. */
#define IDD_SELECT_FILES                   24
#define IDC_SELECT_PATTERN                 101
#define IDC_SELECT_FROM_ROOT               102
#define IDC_SELECT_NEW_WINDOW              103
#define IDC_SELECT_FROM_OPEN               104
#define IDC_SELECT_ALL_SUBDIRECTORIES      105
#define IDC_SELECT_ROOT                    106
#define IDC_SELECT_READ_ONLY               131
#define IDC_SELECT_ARCHIVE                 132
#define IDC_SELECT_HIDDEN                  133
#define IDC_SELECT_SYSTEM                  134

/* The file properties sheet (10) and its General page (11). */
#define IDD_FILE_PROPERTIES                10
#define IDD_FILE_GENERAL_PAGE              11
#define IDC_FILE_HELP                      998
#define IDC_FILE_NAME_LABEL                226
#define IDC_FILE_NAME                      126
#define IDC_FILE_DIRECTORY_LABEL           228
#define IDC_FILE_DIRECTORY                 128
#define IDC_FILE_DATE_LABEL                229
#define IDC_FILE_DATE                      129
#define IDC_FILE_SIZE_LABEL                230
#define IDC_FILE_SIZE                      130
#define IDC_FILE_READ_ONLY                 131
#define IDC_FILE_ARCHIVE                   132
#define IDC_FILE_HIDDEN                    133
#define IDC_FILE_SYSTEM                    134
#define IDC_FILE_ICON                      120
#define IDC_FILE_PAGE_FRAME                1006

/* The Version page (12) of the file properties sheet. */
#define IDD_FILE_VERSION_PAGE              12
#define IDC_VERSION_VERSION                2002
#define IDC_VERSION_DESCRIPTION            2004
#define IDC_VERSION_COPYRIGHT              2006
#define IDC_VERSION_NAMES                  2020
#define IDC_VERSION_VALUE                  2021

#endif /* QLMX_FILE_MANAGER_RESOURCES_H */
