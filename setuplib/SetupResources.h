// Dialog templates of the installation library and their control ids.
#pragma once

#define IDD_SETUP_OPENDIR 1
#define IDD_SETUP_SUBDIR 2
#define IDD_SETUP_SOURCE 3

// The open-file dialog's own control ids that the directory chooser uses.
#define IDC_SETUP_CURDIR 1088
#define IDC_SETUP_DIRLIST 1121
#define IDC_SETUP_CREATEDIR 1039
#define IDC_SETUP_SUBDIR_NAME 101
#define IDC_SETUP_BROWSE 101
#define IDC_SETUP_SOURCE_TEXT 201
