#pragma once
// What the windows are given: window services, file services and the launcher.

namespace k32 {

class Ui;
class FileSystem;
class Launcher;

struct Services {
    Ui& ui;
    FileSystem& fs;
    Launcher& launcher;
};

}  // namespace k32
