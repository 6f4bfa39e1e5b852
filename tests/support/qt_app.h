#pragma once
// Tests need one application object for posted events, timers and widgets. This makes one on first call
// (a QApplication on the offscreen platform unless QT_QPA_PLATFORM says otherwise) and keeps it for the
// rest of the test program.

namespace tavlero::test {

void EnsureQtApp();

} // namespace tavlero::test
