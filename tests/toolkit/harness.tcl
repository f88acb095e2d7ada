# Common set-up of the script tests: tcltest, and an exit status that tells
# ctest whether every test passed. Source it first; call 'finish' last.
package require tcltest 2
namespace import ::tcltest::*
::tcltest::configure -verbose {pass error} -singleproc 1

# Ends the script: prints the summary, then exits 0 when nothing failed.
proc finish {} {
    set failed $::tcltest::numTests(Failed)
    set total $::tcltest::numTests(Total)
    # cleanupTests ends a Tk application with exit status 0 by itself.
    rename ::exit ::harnessExit
    proc ::exit {args} {}
    ::tcltest::cleanupTests
    rename ::exit {}
    rename ::harnessExit ::exit
    if {$total == 0} {
        puts stderr "no test ran"
        exit 1
    }
    exit [expr {$failed == 0 ? 0 : 1}]
}

# Handles pending events until 'script' is true or 'ms' milliseconds pass.
# Returns the last value of the condition.
proc waitFor {script {ms 5000}} {
    set end [expr {[clock milliseconds] + $ms}]
    while {![uplevel 1 [list expr $script]]} {
        if {[clock milliseconds] > $end} {
            return 0
        }
        update
        after 10
    }
    return 1
}
