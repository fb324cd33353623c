#pragma once
// The one QApplication of the benchmark run, on the offscreen platform,
// made by the first figure that needs it and kept to the end of the run.

class QApplication;
class QWidget;

namespace k32::bench {

QApplication& qtApplication();
// Waits until `window` is on the (offscreen) screen; fails the run, naming
// `what`, when it is not there within five seconds.
void waitExposed(QWidget* window, const char* what);

}  // namespace k32::bench
