#pragma once
// The one QApplication of the benchmark run, on the offscreen platform,
// made by the first figure that needs it and kept to the end of the run.

class QApplication;

namespace k32::bench {

QApplication& qtApplication();

}  // namespace k32::bench
