/* The numbers of the dialog templates and their controls, as preprocessor
   names: the Windows resource script reads this file as well as C++, so it
   holds nothing but defines. C++ code uses the names of control_ids.h. */
#ifndef SNX_RESOURCE_IDS_H
#define SNX_RESOURCE_IDS_H

#define IDD_ABOUTBOX 100
#define IDD_MAIN_WINDOW 102
#define IDD_UPDATE_PAGE 129
#define IDD_WELCOME_PAGE 130
#define IDD_AC_WARNING_PAGE 131
#define IDD_CONTINUE_PAGE 132
#define IDD_TRACE_WINDOW 133

#define IDC_NEXT 1 /* "Next", relabelled "Yes" or "Finish" */
#define IDC_EXIT 2 /* "Exit", relabelled "No" or "Exit" */
#define IDC_SPACE 3
#define IDC_CHECK 4
#define IDC_PAGE_FRAME 1000
#define IDC_PAGE_STATUS 1001
#define IDC_PAGE_PROGRESS 1002
#define IDC_AC_WARNING_TEXT 1003
#define IDC_CONTINUE_TEXT 1004
#define IDC_WELCOME_TITLE 1005
#define IDC_WELCOME_TEXT 1006
#define IDC_PAGE_START 1007
#define IDC_ITEM_FRAME1 1008
#define IDC_USB_INDICATOR 1009
#define IDC_BARCODE_FRAME 1010
#define IDC_ITEM_FRAME2 1011
#define IDC_ITEM_BOX1 1012
#define IDC_ITEM_FRAME3 1013
#define IDC_RESULT_BANNER 1015
#define IDC_ITEM_BOX2 1016
#define IDC_ITEM_BOX3 1017
#define IDC_BARCODE 1018
#define IDC_FILE_NAME 1019
#define IDC_SELECT 1020
#define IDC_ENABLE_SFC 1021
#define IDC_CHECK_FW 1022
#define IDC_HINT 1023
#define IDC_FLASH 1024
/* The station's status line under the banner, and the last barcode the
   shop-floor service cleared (beside the barcode field). */
#define IDC_STATION_STATUS 1025
#define IDC_CLEARED_BARCODE 1026
/* The shift's counters at the window's foot. */
#define IDC_SHIFT_COUNTERS 1027
/* The trace window's list. */
#define IDC_TRACE_LIST 1100

/* The program's icon. */
#define IDI_PROGRAM 128

#endif
