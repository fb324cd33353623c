#pragma once
// Runs part of a test as a user without privileges. Root passes every
// permission check, so a test of unreadable directories or read-only files
// run as root would pass for the wrong reason: as root, `body` runs in a child
// process that has become the user nobody (and fails the test when it
// records a failure there); as anyone else it simply runs.
//
//     k32::test::runUnprivileged([] {
//         k32::test::DriveTree tree;        // made by the unprivileged user
//         ...
//     });
//
// Everything `body` needs it makes itself: what the test made before belongs
// to root and may be out of nobody's reach.

#include <functional>

namespace k32::test {

void runUnprivileged(const std::function<void()>& body);

}  // namespace k32::test
