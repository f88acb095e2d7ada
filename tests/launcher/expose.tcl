# Run by a test engine while the launcher waits for it: covers the whole
# screen with a window, uncovers it, and writes how many red pixels the
# screen shows while covered and after the launcher had time to repaint.
set result [lindex $argv 0]

proc redPixels {} {
    set file [file join [file dirname $::result] shot.png]
    exec import -window root $file
    set img [image create photo -file $file]
    set n 0
    set w [image width $img]
    set h [image height $img]
    for {set y 0} {$y < $h} {incr y 2} {
        for {set x 0} {$x < $w} {incr x 2} {
            lassign [$img get $x $y] r g b
            if {$r > 200 && $g < 80 && $b < 80} {
                incr n
            }
        }
    }
    image delete $img
    return $n
}

wm withdraw .
toplevel .cover -background gray50
wm overrideredirect .cover 1
wm geometry .cover [winfo screenwidth .]x[winfo screenheight .]+0+0
update
after 300
update
set covered [redPixels]
destroy .cover
update
after 500
set exposed [redPixels]
set f [open $result w]
puts $f "$covered $exposed"
close $f
exit
