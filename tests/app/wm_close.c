/*
 * wm_close WINDOW-ID
 *
 * Does what a window manager's close control does: sends the window a
 * WM_PROTOCOLS client message asking it to delete itself. Exits 0 when the
 * message was sent.
 */

#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char *argv[])
{
    Display *display;
    XEvent event;
    Window window;

    if (argc != 2) {
        fprintf(stderr, "usage: wm_close WINDOW-ID\n");
        return 2;
    }
    display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "wm_close: cannot open the display\n");
        return 1;
    }
    window = (Window) strtoul(argv[1], NULL, 0);

    event.xclient.type = ClientMessage;
    event.xclient.serial = 0;
    event.xclient.send_event = True;
    event.xclient.display = display;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    event.xclient.data.l[2] = 0;
    event.xclient.data.l[3] = 0;
    event.xclient.data.l[4] = 0;

    if (!XSendEvent(display, window, False, NoEventMask, &event)) {
        XCloseDisplay(display);
        return 1;
    }
    XFlush(display);
    XCloseDisplay(display);
    return 0;
}
