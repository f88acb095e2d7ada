# Helpers of the application and window tests, for kwsh scripts and the C++
# tests alike: finding the message dialogs on screen and answering them from
# the event loop while a modal Invoke waits.

# A background error goes to the standard error stream, never to Tk's error
# dialog, which would stand in the way of the dialogs under test.
proc reportBackgroundError {message options} {
    puts stderr "background error: [dict get $options -errorinfo]"
}
interp bgerror {} reportBackgroundError

# Without a window manager the X focus follows the pointer, and windows that
# appear under it take and drop the focus behind Tk's back: park the pointer
# in the corner of the screen, where no window of the tests appears.
exec xdotool mousemove 0 0

# Ends the script with status 3 when it still runs after 'seconds' seconds:
# a modal loop that never returns fails at once instead of at ctest's timeout.
proc watchdog {seconds} {
    after [expr {$seconds * 1000}] {
        puts stderr "watchdog: the script did not end in time"
        exit 3
    }
}

# Sends the key 'key' to the dialog's button 'button' as a user with the
# focus on it would; the focus is set in the same step, so that no late
# focus event of an earlier window can redirect the key.
proc pressKey {dialog button key} {
    focus -force $dialog.buttons.$button
    event generate $dialog.buttons.$button <Key-$key>
}

# Returns the toplevels of Tk class Dialog under 'w' that are on screen and
# hold the grab, as a modal Invoke does once it waits for the answer.
proc shownDialogs {{w .}} {
    set shown {}
    foreach child [winfo children $w] {
        if {[winfo class $child] eq "Dialog" && [winfo viewable $child]
                && [grab current $child] eq $child} {
            lappend shown $child
        }
        lappend shown {*}[shownDialogs $child]
    }
    return $shown
}

# Once a dialog is on screen, sets ::dialog to its path and evaluates 'body'
# at global level. When none shows within 'ms' milliseconds, destroys every
# Dialog toplevel instead, so that a waiting Invoke returns rather than hangs,
# and leaves ::dialog empty.
proc whenDialog {body {ms 5000}} {
    set ::dialog ""
    after 20 [list pollDialog $body [expr {[clock milliseconds] + $ms}]]
}

proc pollDialog {body end} {
    set shown [shownDialogs]
    if {[llength $shown]} {
        set ::dialog [lindex $shown end]
        uplevel #0 $body
        return
    }
    if {[clock milliseconds] > $end} {
        foreach w [allDialogs] {
            destroy $w
        }
        return
    }
    after 20 [list pollDialog $body $end]
}

proc allDialogs {{w .}} {
    set all {}
    foreach child [winfo children $w] {
        if {[winfo class $child] eq "Dialog"} {
            lappend all $child
        }
        lappend all {*}[allDialogs $child]
    }
    return $all
}
