/* The dialogs' captions and sizes in dialog units. Read by C++ and by the
   Windows resource script, so nothing but defines. */
#ifndef SNX_DIALOG_FRAMES_H
#define SNX_DIALOG_FRAMES_H

#define SNX_MAIN_WINDOW_CAPTION "ROVuD FW Update"
#define SNX_MAIN_WINDOW_SIZE 333, 226
#define SNX_UPDATE_PAGE_SIZE 344, 159
#define SNX_ABOUTBOX_CAPTION "About Tavrel"
#define SNX_ABOUTBOX_SIZE 170, 62
#define SNX_WIZARD_PAGE_SIZE 309, 176
#define SNX_TRACE_WINDOW_CAPTION "Debug Window"
#define SNX_TRACE_WINDOW_SIZE 310, 176

#endif
