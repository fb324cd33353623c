// Bindings that clear themselves: a handler lasts exactly as long as the
// connection that put it into the notification, and no longer.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/connection.h"

namespace k32 {
namespace {

TEST(Connection, TheHandlerLastsAsLongAsTheConnection) {
    std::function<void(int)> onClick;
    std::vector<int> got;
    {
        Connection c(onClick, [&](int i) { got.push_back(i); });
        ASSERT_TRUE(onClick);
        onClick(3);
        // A move hands the handler on; the moved-from connection clears nothing.
        Connection moved(std::move(c));
        EXPECT_FALSE(c.connected());
        c = Connection();
        ASSERT_TRUE(onClick);
        onClick(4);
    }
    EXPECT_FALSE(onClick);
    EXPECT_EQ(got, (std::vector<int>{3, 4}));
}

TEST(Connection, ClearsOnlyItsOwnHandler) {
    std::function<void()> onClick;
    std::string ran;
    auto old = std::make_unique<Connection>(onClick, [&] { ran += "old "; });
    // Somebody sets a handler over ours: it is theirs to keep.
    onClick = [&] { ran += "theirs "; };
    old.reset();
    ASSERT_TRUE(onClick);
    onClick();

    // A new connection assigned over an old one of the same notification:
    // the old one goes after the new handler is in and must leave it there.
    Connection c(onClick, [&] { ran += "first "; });
    c = Connection(onClick, [&] { ran += "second "; });
    ASSERT_TRUE(onClick);
    onClick();
    c.disconnect();
    EXPECT_FALSE(onClick);
    EXPECT_EQ(ran, "theirs second ");
}

TEST(Bindings, ClearEveryHandlerTheyHoldWhenTheyGo) {
    std::function<void()> a, b;
    std::function<void(const std::string&)> c;
    std::string ran;
    {
        Bindings outer;
        {
            Bindings inner;
            inner.bind(a, [&] { ran += "a"; });
            inner.bind(c, [&](const std::string& s) { ran += s; });
            outer.bind(b, [&] { ran += "b"; });
            outer.add(std::move(inner));
        }
        // The bindings taken over from `inner` outlive it.
        ASSERT_TRUE(a && b && c);
        EXPECT_EQ(outer.size(), 3);
        a();
        b();
        c("c");
        Bindings moved = std::move(outer);
        EXPECT_TRUE(a && b && c);
    }
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_FALSE(c);
    EXPECT_EQ(ran, "abc");
}

}  // namespace
}  // namespace k32
