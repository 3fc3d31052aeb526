#pragma once
// Paints a window now, while the user-interface thread is busy with
// synchronous instrument work. GTK lays out and paints only from its main
// loop, so a changed control shows nothing until the work ends: this lets the
// loop run for two frames with only the window system's events let through
// (layout, paint, mapping, the window manager's requests). Input waits in
// GTK's queue; the program's timers (wxTimer) fire during the paint only to
// be put off: a one-shot timer is started again to fire as soon as the loop
// runs freely, after the work; a repeating one just misses its ticks.

class wxWindow;

class CProgressRepaint
{
public:
    static void Now(wxWindow* window);
};
