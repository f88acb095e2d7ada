#include "vtkKWWindowBase.h"

#include "vtkKWApplication.h"
#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKWWindowBase);
vtkCxxRevisionMacro(vtkKWWindowBase, "$Revision: 1.0$");

vtkKWWindowBase::vtkKWWindowBase() = default;

vtkKWWindowBase::~vtkKWWindowBase() = default;

void vtkKWWindowBase::CreateWidget()
{
  this->CreateTkWidget("toplevel");
}

vtkKWFrame *vtkKWWindowBase::GetViewFrame()
{
  return this->ViewFrame;
}

vtkKWMenu *vtkKWWindowBase::GetFileMenu()
{
  return this->FileMenu;
}

vtkKWMenu *vtkKWWindowBase::GetHelpMenu()
{
  return this->HelpMenu;
}

void vtkKWWindowBase::SetSize(int width, int height)
{
  this->Width = width;
  this->Height = height;
}

void vtkKWWindowBase::GetSize(int *width, int *height)
{
  *width = this->Width;
  *height = this->Height;
}

void vtkKWWindowBase::SetDisplayPositionToMasterWindowCenterFirst()
{
  this->DisplayPosition = 1;
}

void vtkKWWindowBase::SetDisplayPositionToDefault()
{
  this->DisplayPosition = 0;
}

void vtkKWWindowBase::Display()
{
}

int vtkKWWindowBase::Close()
{
  if (this->GetApplication())
  {
    this->GetApplication()->RemoveWindow(this);
  }
  return 1;
}

void vtkKWWindowBase::DisplayAboutDialog()
{
}
