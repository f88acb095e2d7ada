// vtkKWFrameWithLabel: a labelled, collapsible framed area.
#include "vtkKWFrameWithLabel.h"

#include "vtkKWApplication.h"
#include "vtkKWFrame.h"
#include "vtkKWLabel.h"
#include "vtkKWPushButton.h"
#include "vtkObjectFactory.h"

#include <algorithm>

vtkStandardNewMacro(vtkKWFrameWithLabel);
vtkCxxRevisionMacro(vtkKWFrameWithLabel, "$Revision: 1.0$");

namespace
{
int DefaultLabelFontWeight = 1;

// The collapse button's arrows, 9 by 9 pixels: pointing down while the area
// is expanded, to the right while it is collapsed.
const char ExpandedImage[] = "vtkKWFrameWithLabelExpandedArrow";
const char ExpandedBits[] = "#define e_width 9\n#define e_height 9\n"
                            "static unsigned char e_bits[] = {\n"
                            "0x00,0x00,0x00,0x00,0xff,0x01,0xfe,0x00,0x7c,0x00,\n"
                            "0x38,0x00,0x10,0x00,0x00,0x00,0x00,0x00};\n";
const char CollapsedImage[] = "vtkKWFrameWithLabelCollapsedArrow";
const char CollapsedBits[] = "#define c_width 9\n#define c_height 9\n"
                             "static unsigned char c_bits[] = {\n"
                             "0x04,0x00,0x0c,0x00,0x1c,0x00,0x3c,0x00,0x7c,0x00,\n"
                             "0x3c,0x00,0x1c,0x00,0x0c,0x00,0x04,0x00};\n";
} // namespace

vtkKWFrameWithLabel::vtkKWFrameWithLabel()
{
  this->Frame = vtkKWFrame::New();
  this->LabelBox = vtkKWFrame::New();
  this->Label = vtkKWLabel::New();
  this->CollapseButton = vtkKWPushButton::New();
}

// Children first, so that each destroys its own Tk window; the base then
// destroys the widget's frame with the border in it.
vtkKWFrameWithLabel::~vtkKWFrameWithLabel()
{
  this->CollapseButton->Delete();
  this->Label->Delete();
  this->LabelBox->Delete();
  this->Frame->Delete();
}

void vtkKWFrameWithLabel::SetDefaultLabelFontWeight(int weight)
{
  DefaultLabelFontWeight = weight ? 1 : 0;
}

int vtkKWFrameWithLabel::GetDefaultLabelFontWeight()
{
  return DefaultLabelFontWeight;
}

// Returns the option list of "font actual TkDefaultFont" with -weight
// replaced; "TkDefaultFont" itself when Tk cannot answer.
std::string vtkKWFrameWithLabel::MakeDefaultLabelFont(int weight)
{
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  std::string font = "TkDefaultFont";
  if (this->EvaluateWords({ "font", "actual", "TkDefaultFont" }) != TCL_OK)
  {
    return font;
  }
  Tcl_Obj *actual = Tcl_GetObjResult(interp);
  Tcl_IncrRefCount(actual);
  int count = 0;
  Tcl_Obj **items = nullptr;
  if (Tcl_ListObjGetElements(interp, actual, &count, &items) == TCL_OK)
  {
    Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
    Tcl_IncrRefCount(list);
    for (int i = 0; i + 1 < count; i += 2)
    {
      Tcl_ListObjAppendElement(nullptr, list, items[i]);
      if (std::string(Tcl_GetString(items[i])) == "-weight")
      {
        Tcl_ListObjAppendElement(nullptr, list, Tcl_NewStringObj(weight ? "bold" : "normal", -1));
      }
      else
      {
        Tcl_ListObjAppendElement(nullptr, list, items[i + 1]);
      }
    }
    font = Tcl_GetString(list);
    Tcl_DecrRefCount(list);
  }
  Tcl_DecrRefCount(actual);
  Tcl_ResetResult(interp);
  return font;
}

void vtkKWFrameWithLabel::CreateWidget()
{
  if (!this->CreateTkWidget("frame"))
  {
    return;
  }
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  const std::string name = this->WidgetName;
  this->BorderName = name + ".border";
  this->StrutName = name + ".strut";
  this->StubName = name + ".stub";
  // The strut and the stub are made first so that the border covers them.
  // The strut shares the border's grid cell: the cell asks for the larger of
  // the two, and shrinks below both when the widget gets less room.
  for (const std::string &empty : { this->StrutName, this->StubName })
  {
    this->EvaluateOrReport({ "frame", empty, "-width", "1", "-height", "1", "-borderwidth", "0",
                             "-highlightthickness", "0" });
  }
  this->EvaluateOrReport({ "labelframe", this->BorderName, "-relief", "groove", "-borderwidth", "2",
                           "-padx", "1", "-pady", "1" });
  this->EvaluateOrReport({ "grid", this->StrutName, "-row", "0", "-column", "0" });
  this->EvaluateOrReport(
    { "grid", this->BorderName, "-row", "0", "-column", "0", "-sticky", "nsew" });
  this->EvaluateOrReport({ "grid", "columnconfigure", name, "0", "-weight", "1" });
  this->EvaluateOrReport({ "grid", "rowconfigure", name, "0", "-weight", "1" });

  // The label box is made after the border so that it lies above it.
  this->LabelBox->SetParent(this);
  this->LabelBox->Create();
  this->Label->SetParent(this->LabelBox);
  this->Label->Create();
  this->Label->SetFont(this->MakeDefaultLabelFont(DefaultLabelFontWeight).c_str());
  this->Label->SetConfigurationOption("-padx", "1");
  this->Label->SetConfigurationOption("-pady", "0");

  for (const auto &image : { std::make_pair(ExpandedImage, ExpandedBits),
                             std::make_pair(CollapsedImage, CollapsedBits) })
  {
    if (this->EvaluateWords({ "image", "type", image.first }) != TCL_OK)
    {
      this->EvaluateOrReport({ "image", "create", "bitmap", image.first, "-data", image.second });
    }
  }
  this->CollapseButton->SetParent(this->LabelBox);
  this->CollapseButton->Create();
  for (const auto &option :
       { std::make_pair("-relief", "flat"), std::make_pair("-borderwidth", "0"),
         std::make_pair("-highlightthickness", "0"), std::make_pair("-padx", "1"),
         std::make_pair("-pady", "1") })
  {
    this->CollapseButton->SetConfigurationOption(option.first, option.second);
  }
  this->CollapseButton->SetCommand(this, "CollapseButtonCallback");
  this->EvaluateOrReport({ "pack", this->Label->GetWidgetName(), "-side", "left" });
  this->EvaluateOrReport(
    { this->BorderName, "configure", "-labelwidget", this->LabelBox->GetWidgetName() });

  this->Frame->SetParent(this);
  this->Frame->Create();
  this->EvaluateOrReport({ "pack", this->Frame->GetWidgetName(), "-in", this->BorderName, "-fill",
                           "both", "-expand", "1" });

  this->AllowFrameToCollapse = 0;
  this->Collapsed = 0;
  this->SetAllowFrameToCollapse(1);
  this->UpdateCollapseButton();
  Tcl_ResetResult(interp);
}

void vtkKWFrameWithLabel::SetLabelText(const char *text)
{
  if (this->CheckCreated("SetLabelText"))
  {
    this->Label->SetText(text);
  }
}

const char *vtkKWFrameWithLabel::GetLabelText() const
{
  return this->Label->GetText();
}

// Packs the collapse button left of the label, or removes it; an area that
// can no longer be collapsed is expanded first.
void vtkKWFrameWithLabel::SetAllowFrameToCollapse(int flag)
{
  if (!this->CheckCreated("SetAllowFrameToCollapse"))
  {
    return;
  }
  flag = flag ? 1 : 0;
  if (flag == this->AllowFrameToCollapse)
  {
    return;
  }
  this->AllowFrameToCollapse = flag;
  if (flag)
  {
    this->EvaluateOrReport({ "pack", this->CollapseButton->GetWidgetName(), "-side", "left",
                             "-before", this->Label->GetWidgetName() });
  }
  else
  {
    this->ExpandFrame();
    this->EvaluateOrReport({ "pack", "forget", this->CollapseButton->GetWidgetName() });
  }
  Tcl_ResetResult(vtkKWApplication::GetMainInterp());
}

void vtkKWFrameWithLabel::CollapseFrame()
{
  if (!this->CheckCreated("CollapseFrame") || this->Collapsed)
  {
    return;
  }
  // The stub, as wide as the inner frame asked to be, keeps the width and
  // keeps pack in charge of the border's size, so that it still asks for
  // room for the label; an empty labelframe would ask for nothing.
  std::string width = "1";
  if (this->EvaluateWords({ "winfo", "reqwidth", this->Frame->GetWidgetName() }) == TCL_OK)
  {
    width = Tcl_GetStringResult(vtkKWApplication::GetMainInterp());
  }
  this->EvaluateOrReport({ this->StubName, "configure", "-width", width });
  this->EvaluateOrReport({ "pack", "forget", this->Frame->GetWidgetName() });
  this->EvaluateOrReport({ "pack", this->StubName, "-in", this->BorderName });
  this->Collapsed = 1;
  this->UpdateMinimumSize();
  this->UpdateCollapseButton();
  Tcl_ResetResult(vtkKWApplication::GetMainInterp());
}

void vtkKWFrameWithLabel::ExpandFrame()
{
  if (!this->CheckCreated("ExpandFrame") || !this->Collapsed)
  {
    return;
  }
  this->EvaluateOrReport({ "pack", "forget", this->StubName });
  this->EvaluateOrReport({ "pack", this->Frame->GetWidgetName(), "-in", this->BorderName, "-fill",
                           "both", "-expand", "1" });
  this->Collapsed = 0;
  this->UpdateMinimumSize();
  this->UpdateCollapseButton();
  Tcl_ResetResult(vtkKWApplication::GetMainInterp());
}

void vtkKWFrameWithLabel::CollapseButtonCallback()
{
  if (this->Collapsed)
  {
    this->ExpandFrame();
  }
  else
  {
    this->CollapseFrame();
  }
}

void vtkKWFrameWithLabel::UpdateCollapseButton()
{
  if (this->CollapseButton->IsCreated())
  {
    this->CollapseButton->SetConfigurationOption("-image",
                                                 this->Collapsed ? CollapsedImage : ExpandedImage);
  }
}

void vtkKWFrameWithLabel::UpdateMinimumSize()
{
  // Tk keeps a frame's last request when both sizes are 0: 1 is the least.
  const int width = std::max(1, this->MinimumWidth);
  const int height = std::max(1, this->Collapsed ? 0 : this->MinimumHeight);
  this->EvaluateOrReport({ this->StrutName, "configure", "-width", std::to_string(width), "-height",
                           std::to_string(height) });
  Tcl_ResetResult(vtkKWApplication::GetMainInterp());
}

void vtkKWFrameWithLabel::SetWidth(int width)
{
  if (this->CheckCreated("SetWidth"))
  {
    this->MinimumWidth = width > 0 ? width : 0;
    this->UpdateMinimumSize();
  }
}

void vtkKWFrameWithLabel::SetHeight(int height)
{
  if (this->CheckCreated("SetHeight"))
  {
    this->MinimumHeight = height > 0 ? height : 0;
    this->UpdateMinimumSize();
  }
}

void vtkKWFrameWithLabel::SetBalloonHelpString(const char *text)
{
  if (!this->CheckCreated("SetBalloonHelpString"))
  {
    return;
  }
  this->Superclass::SetBalloonHelpString(text);
  for (vtkKWWidget *part :
       { static_cast<vtkKWWidget *>(this->LabelBox), static_cast<vtkKWWidget *>(this->Label),
         static_cast<vtkKWWidget *>(this->CollapseButton),
         static_cast<vtkKWWidget *>(this->Frame) })
  {
    part->SetBalloonHelpString(text);
  }
  const std::string help = text ? text : "";
  if (help.empty())
  {
    this->EvaluateOrReport({ "tooltip::clear", this->BorderName });
  }
  else
  {
    this->EvaluateOrReport({ "tooltip::tooltip", this->BorderName, "--", help });
  }
  Tcl_ResetResult(vtkKWApplication::GetMainInterp());
}
