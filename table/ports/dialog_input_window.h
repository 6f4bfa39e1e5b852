#pragma once
// The window of the adjournment name dialog: the label, one edit field holding the suggested name and
// the "确定" button, run modally. The record manager asks through CDialogInput; this is what the program
// installs to show it.

namespace tavlero {

class CDialogInput;

// Runs the dialog; the field's text goes back into the dialog when it is closed with "确定".
int PresentDialogInput(CDialogInput& dialog);

} // namespace tavlero
