# Takes screenshots of sample windows that use every toolkit widget, so that
# a person can see how they are drawn. Run it through kwsh with a display:
#
#   scripts/with-xvfb.sh build/bin/kwsh tests/toolkit/widgets/screenshot.tcl ?outdir?
#
# (or build the target widgets_screenshot). It writes, in outdir (default:
# the current folder):
#   widgets-main.png     the launcher's main window: menus, three framed
#                        areas, status line, caption, labelled entry and
#                        button, file browser, as the launcher lays them out
#   widgets-gallery.png  the other looks: bold titles with collapse controls,
#                        a collapsed area, the alert status line, a selected
#                        entry, a file browser with its favourites pane
#   widgets-dialog.png   a message dialog over the main window
# Each file is a PNG made with ImageMagick's import. Classes that this build
# does not have are left out, and the script says which.

set outdir [expr {[llength $argv] ? [lindex $argv 0] : [pwd]}]
file mkdir $outdir

# A small study folder for the file browsers to show.
set sample [file join $outdir widgets-sample]
file delete -force $sample
file mkdir [file join $sample atlases] [file join $sample images]
foreach name {ids.txt ids_small.txt notes.txt 01_cbq_000.hdr 01_cbq_000.img} {
    set f [open [file join $sample $name] w]
    puts $f "01\n02\n03"
    close $f
}

set missing {}
proc have {class} {
    if {[llength [info commands $class]]} {
        return 1
    }
    lappend ::missing $class
    return 0
}

# Handles events until the windows are drawn.
proc settle {} {
    update
    after 300
    update
}

# Returns the screen area of 'top' with its menu bar, which Tk puts above
# the toplevel in a wrapper window: {width height x y}.
proc area {top} {
    regexp {^(\d+)x(\d+)\+(-?\d+)\+(-?\d+)$} [wm geometry $top] -> w h x y
    set menubar [expr {[winfo rooty $top] - $y}]
    return [list $w [expr {$h + $menubar}] [winfo rootx $top] $y]
}

# Writes the screen area 'geometry' ({width height x y}) to 'file'.
proc shoot {geometry file} {
    settle
    lassign $geometry w h x y
    exec import -window root -crop ${w}x${h}+${x}+${y} +repage $file
    puts "wrote $file"
}

# Makes a widget of 'class' in 'parent' and creates it.
proc make {class parent} {
    set w [$class New]
    $w SetParent $parent
    $w Create
    return $w
}

# Makes a framed area as the launcher does.
proc framedArea {parent title help width height} {
    set f [make vtkKWFrameWithLabel $parent]
    $f SetLabelText $title
    [$f GetLabel] SetFont "courier 10 normal"
    $f AllowFrameToCollapseOff
    $f SetDefaultLabelFontWeightToNormal
    $f SetBalloonHelpString $help
    $f SetHeight $height
    $f SetWidth $width
    return $f
}

# Shows 'text' in 'label' in the alert or the plain look.
proc showStatus {label text look} {
    $label SetText $text
    if {$look eq "alert"} {
        $label SetForegroundColor 1 0 0
        $label SetFont "system 12 bold"
    } else {
        $label SetForegroundColor 0 0 0
        $label SetFont "system 12 normal"
    }
}

vtkKWApplication app
app SetName QUILOR_GUI
app PromptBeforeExitOff

# ---------------------------------------------------------- main window

set win [vtkKWWindowBase New]
$win SupportHelpOn
app AddWindow $win
$win Create
$win SetSize 800 300
set view [$win GetViewFrame]

set info [framedArea $view "System information" "Show system information about QUILOR." 800 40]
set params [framedArea $view "Choose parameters" "Choose all parameters in QUILOR." 250 200]
set files [framedArea $view "Choose image ID file (.txt)" "Choose image ID file (.txt)" 550 200]
pack [$info GetWidgetName] -side top  -anchor nw -expand 0 -fill x -padx 2 -pady 2
pack [$params GetWidgetName] -side left -anchor c  -expand 0 -fill y -padx 2 -pady 2
pack [$files GetWidgetName] -side left -anchor c  -expand 1 -fill both -padx 2 -pady 2

set status [make vtkKWLabel [$info GetFrame]]
showStatus $status "Select image ID lists file (.txt)!" plain
$status SetWidth 600
pack [$status GetWidgetName] -side top -anchor c -expand y -padx 2 -pady 2\
    -in [[$info GetFrame] GetWidgetName]

set caption [make vtkKWLabel [$params GetFrame]]
$caption SetText "Set the number of atlases:"
$caption SetFont "courier 12 normal"
$caption SetJustificationToLeft
$caption SetBalloonHelpString "Set the number of atlases:"
pack [$caption GetWidgetName] -side top -anchor nw -expand 1 -padx 5 -pady 0\
    -in [[$params GetFrame] GetWidgetName]

set count [make vtkKWEntryWithLabel [$params GetFrame]]
set entry [$count GetWidget]
$entry SetRestrictValueToInteger
$entry SetValueAsInt 10
$entry SetWidth 5
$entry SelectAllOnFocusInOn
$count SetBalloonHelpString "Choose the number of atlases in all images. "
$count SetLabelText "Number of atlases: "
[$count GetLabel] SetFont "Courier 12 normal"
pack [$count GetWidgetName] -side top -anchor nw -expand 1 -padx 5 -pady 5\
    -in [[$params GetFrame] GetWidgetName]

set start [make vtkKWPushButtonWithLabel [$params GetFrame]]
[$start GetWidget] SetText "Run"
$start SetLabelText "Start QUILOR:   "
[$start GetLabel] SetFont "courier 12 normal"
$start SetBalloonHelpString "Choose the image list file and press this button to run QUILOR. "
[$start GetWidget] SetWidth 10
pack [$start GetWidgetName] -side top -anchor nw -expand 1 -padx 5 -pady 5\
    -in [[$params GetFrame] GetWidgetName]

if {[have vtkKWFileBrowserWidget]} {
    set browser [make vtkKWFileBrowserWidget [$files GetFrame]]
    $browser SetBorderWidth 2
    $browser SetReliefToGroove
    $browser SetPadX 2
    $browser SetPadY 2
    $browser SetWidth 540
    $browser SetHeight 170
    $browser SetFavoriteDirectoriesFrameVisibility 0
    $browser SetFileListTableVisibility 1
    $browser SetFocusToDirectoryExplorer
    $browser MultipleSelectionOff
    $browser FilterFilesByExtensions ".txt"
    $browser OpenDirectory $sample
    pack [$browser GetWidgetName] -side top -anchor nw -expand 1 -fill both\
        -padx 2 -pady 2 -in [[$files GetFrame] GetWidgetName]
    [$browser GetFileListTable] SelectFileName [file join $sample ids.txt]
}

$win Display
shoot [area [$win GetWidgetName]] [file join $outdir widgets-main.png]

# ------------------------------------------------------------- gallery

set gallery [vtkKWWindowBase New]
app AddWindow $gallery
$gallery Create
$gallery SetSize 800 420
set gview [$gallery GetViewFrame]

# Frames made from here on get bold titles again.
$info SetDefaultLabelFontWeightToBold
set open [make vtkKWFrameWithLabel $gview]
$open SetLabelText "Bold title, collapse control"
$open SetWidth 380
$open SetHeight 150
set closed [make vtkKWFrameWithLabel $gview]
$closed SetLabelText "Collapsed area"
$closed SetWidth 380
$closed SetHeight 150
$closed CollapseFrame
pack [$open GetWidgetName] [$closed GetWidgetName] -side top -fill x -padx 4 -pady 4

set alert [make vtkKWLabel [$open GetFrame]]
showStatus $alert "Please select one file with image IDs." alert
pack [$alert GetWidgetName] -side top -anchor c -pady 2
set right [make vtkKWLabel [$open GetFrame]]
$right SetText "Right-justified\nlabel of two lines"
$right SetJustificationToRight
$right SetWidth 30
pack [$right GetWidgetName] -side top -anchor e -padx 4
set typed [make vtkKWEntryWithLabel [$open GetFrame]]
$typed SetLabelText "Selected on focus: "
[$typed GetWidget] SetValue "12345"
[$typed GetWidget] SelectAllOnFocusInOn
pack [$typed GetWidgetName] -side top -anchor w -padx 4 -pady 4
set plain [make vtkKWPushButton [$open GetFrame]]
$plain SetText "Collapse the area below"
$plain SetCommand $closed CollapseButtonCallback
pack [$plain GetWidgetName] -side top -anchor w -padx 4 -pady 4

if {[have vtkKWFileBrowserWidget]} {
    set full [make vtkKWFileBrowserWidget $gview]
    $full SetWidth 780
    $full SetHeight 200
    $full SetFavoriteDirectoriesFrameVisibility 1
    $full SetFileListTableVisibility 1
    $full MultipleSelectionOn
    $full OpenDirectory $sample
    pack [$full GetWidgetName] -side top -fill both -expand 1 -padx 4 -pady 4
}

$gallery Display
focus -force [[$typed GetWidget] GetWidgetName]
shoot [area [$gallery GetWidgetName]] [file join $outdir widgets-gallery.png]
$gallery Close

# ------------------------------------------------------ message dialog

if {[have vtkKWMessageDialog]} {
    set dialog [vtkKWMessageDialog New]
    $dialog SetParent $win
    $dialog SetApplication app
    $dialog Create
    $dialog SetText " QUILOR_GUI 1.0\n A message dialog over the main window.\n\
        It closes by itself once the screenshot is taken."
    # The dialog is modal: the screenshot is taken, and the dialog closed,
    # from the event loop that Invoke runs.
    after 300 {
        # The main window's area, widened to take in the whole dialog.
        lassign [area [$win GetWidgetName]] w h x y
        set d [$dialog GetWidgetName]
        set left [expr {min($x, [winfo rootx $d])}]
        set top [expr {min($y, [winfo rooty $d])}]
        set right [expr {max($x + $w, [winfo rootx $d] + [winfo width $d])}]
        set bottom [expr {max($y + $h, [winfo rooty $d] + [winfo height $d])}]
        shoot [list [expr {$right - $left}] [expr {$bottom - $top}] $left $top] \
            [file join $outdir widgets-dialog.png]
        $dialog OK
    }
    $dialog Invoke
    $dialog Delete
}

if {[llength $missing]} {
    puts "not in this build, left out: [lsort -unique $missing]"
}
$win Close
exit 0
