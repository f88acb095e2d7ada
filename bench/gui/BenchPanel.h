#ifndef BenchPanel_h
#define BenchPanel_h

// The launcher panel with its widgets in reach of the benchmarks.

#include "vtkKWQUILORGUI.h"

class BenchPanel : public vtkKWQUILORGUI
{
public:
  static BenchPanel *New() { return new BenchPanel; }

  vtkKWPushButtonWithLabel *StartButton() const { return this->startButton; }
  vtkKWEntryWithLabel *AtlasCountEntry() const { return this->atlasCountEntry; }
  vtkKWLabel *StatusLabel() const { return this->statusLabel; }
  vtkKWFileBrowserWidget *FileBrowser() const { return this->fileBrowser; }

protected:
  BenchPanel() = default;
  ~BenchPanel() override = default;
};

#endif
