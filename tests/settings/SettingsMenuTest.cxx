// File > Settings... of the program's window opens the Settings dialog on the
// study of the ID list selected in the file browser, or, with none
// selected, on the user's file alone.

#include "AppMain.h"
#include "QUILORGlobals.h"
#include "ScratchDirectory.h"
#include "TestPanel.h"
#include "vtkKWFileBrowserWidget.h"
#include "vtkKWFileListTable.h"
#include "vtkKWMenu.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

// Returns the Tk path of the one settings dialog on screen, or "".
std::string ShownDialog()
{
  return Eval("set r {}; foreach w [winfo children .] {"
              " if {[winfo class $w] eq {Toplevel} && [winfo ismapped $w] &&"
              " [wm title $w] eq {QUILOR settings}} { lappend r $w } }; set r");
}

// Returns the texts of the labels and the states of the radio buttons below
// the window 'w', one per line.
std::string Contents(const std::string &w)
{
  return Eval("proc ::contents {w} { set r {}; foreach c [winfo children $w] {"
              " switch [winfo class $c] {"
              "  Label - TLabel { append r [$c cget -text] \\n }"
              "  TRadiobutton { append r [$c cget -text] { } [$c state] \\n } };"
              " append r [::contents $c] }; return $r }; ::contents " +
              w);
}

TEST(SettingsMenu, OpensTheDialogOnTheSelectedStudy)
{
  const quilor::ScratchDirectory folder;
  const std::string study = folder.Path() + "study";
  ASSERT_EQ(std::system(("mkdir -p '" + study + "' '" + folder.Path() + "config'").c_str()), 0);
  quilor::ScratchDirectory::WriteFile(study + "/ids.txt", "01\n02\n");
  setenv("XDG_CONFIG_HOME", (folder.Path() + "config").c_str(), 1);
  std::snprintf(g_cInstallationDirectory, sizeof(g_cInstallationDirectory), "%s",
                QUILOR_TEST_ENGINE_DIR);

  TestPanel *gui = ShowPanel(PanelEnvironment::App, PanelEnvironment::Win, study);
  ASSERT_NE(gui, nullptr);
  ConnectSettingsDialog(gui, PanelEnvironment::App, PanelEnvironment::Win);
  const std::string file = PanelEnvironment::Win->GetFileMenu()->GetWidgetName();
  int entry = -1;
  for (int i = 0; i < PanelEnvironment::Win->GetFileMenu()->GetNumberOfItems(); ++i)
  {
    if (Eval(file + " type " + std::to_string(i)) == "command" &&
        Eval(file + " entrycget " + std::to_string(i) + " -label") == "Settings\u2026")
    {
      entry = i;
    }
  }
  ASSERT_GE(entry, 0);

  // Without a selection the study's file cannot be chosen.
  Eval(file + " invoke " + std::to_string(entry) + "; update");
  std::string dialog = ShownDialog();
  ASSERT_NE(dialog, "");
  std::string contents = Contents(dialog);
  EXPECT_NE(contents.find("File: " + folder.Path() + "config/quilor/QUILOR_command.conf (empty or not there yet)\n"),
            std::string::npos)
    << contents;
  EXPECT_NE(contents.find("This study's settings (the folder of the selected ID list) disabled"),
            std::string::npos)
    << contents;
  Eval("focus -force " + dialog + "; update; event generate " + dialog + " <Escape>; update");
  EXPECT_EQ(ShownDialog(), "");

  // With the study's ID list selected, its file can be chosen.
  ASSERT_EQ(gui->FileBrowser()->GetFileListTable()->SelectFileName((study + "/ids.txt").c_str()),
            1);
  Eval(file + " invoke " + std::to_string(entry) + "; update");
  dialog = ShownDialog();
  ASSERT_NE(dialog, "");
  Eval("foreach c [winfo children " + dialog +
       "] { foreach b [winfo children $c] {"
       " if {[winfo class $b] eq {TRadiobutton} && [$b cget -value] == 1} { $b invoke } } }; "
       "update");
  contents = Contents(dialog);
  EXPECT_NE(contents.find("File: " + study + "/QUILOR_command.conf"), std::string::npos)
    << contents;
  // The window manager's close control closes it too.
  Eval("eval [wm protocol " + dialog + " WM_DELETE_WINDOW]; update");
  EXPECT_EQ(ShownDialog(), "");
  gui->Delete();
}

} // namespace

int main(int argc, char **argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new PanelEnvironment);
  return RUN_ALL_TESTS();
}
