#pragma once
// A handler put into a control's notification for as long as its Connection
// lives. When the Connection goes, the notification is emptied again, so an
// object whose connections go no later than it does is never called once it
// is gone.
//
//     Bindings bindings;
//     bindings.bind(win.cmdCopy[0].onClick, [&commands] { commands.cmdCopy_Click(0); });
//     // ... until `bindings` goes, which clears the button's handler
//
// The notification must outlive the connection: bind only controls that live
// longer than the bindings. A connection clears only its own handler; one that
// was set over it in the meantime stays.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace k32 {

class Connection {
public:
    Connection() = default;
    template <class R, class... A, class H>
    Connection(std::function<R(A...)>& notification, H&& handler)
        : link_(std::make_unique<Link<R, A...>>(notification, std::forward<H>(handler))) {}
    Connection(Connection&&) noexcept = default;
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            disconnect();
            link_ = std::move(other.link_);
        }
        return *this;
    }
    ~Connection() { disconnect(); }

    bool connected() const { return link_ != nullptr; }
    void disconnect() {
        if (auto link = std::move(link_)) link->clear();
    }

private:
    struct LinkBase {
        virtual ~LinkBase() = default;
        virtual void clear() = 0;
    };

    template <class R, class... A>
    struct Link final : LinkBase {
        // What the notification holds: the handler, marked with the link that put it there.
        struct Call {
            std::function<R(A...)> handler;
            const LinkBase* owner;
            R operator()(A... args) const { return handler(std::forward<A>(args)...); }
        };

        template <class H>
        Link(std::function<R(A...)>& n, H&& h) : notification(n) {
            notification = Call{std::function<R(A...)>(std::forward<H>(h)), this};
        }
        void clear() override {
            const Call* mine = notification.template target<Call>();
            if (mine && mine->owner == this) notification = nullptr;
        }

        std::function<R(A...)>& notification;
    };

    std::unique_ptr<LinkBase> link_;
};

// The connections of one owner; they all go with it, the last made first.
class Bindings {
public:
    Bindings() = default;
    Bindings(Bindings&&) noexcept = default;
    Bindings& operator=(Bindings&& other) noexcept {
        if (this != &other) {
            clear();
            connections_ = std::move(other.connections_);
        }
        return *this;
    }
    ~Bindings() { clear(); }

    template <class R, class... A, class H>
    void bind(std::function<R(A...)>& notification, H&& handler) {
        connections_.emplace_back(notification, std::forward<H>(handler));
    }
    // Takes over every connection of `other`.
    void add(Bindings&& other) {
        for (Connection& c : other.connections_) connections_.push_back(std::move(c));
        other.connections_.clear();
    }
    void clear() {
        while (!connections_.empty()) connections_.pop_back();
    }
    int size() const { return int(connections_.size()); }

private:
    std::vector<Connection> connections_;
};

}  // namespace k32
