#pragma once
// Where a dialog lives between its showings. A dialog is created at its first
// showing and kept while its own buttons only hide it, so it keeps its lists
// and texts; once the user closes it through its window's close control it is
// unloaded, and the next showing gets a new one (whose load runs again).
//
//     FormSlot<frmFreeHDSpace> slot([&] { return std::make_unique<frmFreeHDSpace>(services); });
//     ui.showModal(slot.get());
//
// An unloaded form is destroyed only at the next get(), never while the
// window services may still be inside its close handling.

#include <functional>
#include <memory>
#include <utility>

namespace k32 {

template <class F>
class FormSlot {
public:
    using Factory = std::function<std::unique_ptr<F>()>;

    explicit FormSlot(Factory make) : make_(std::move(make)) {}

    // The kept form, or a new one when there is none or the kept one was unloaded.
    F& get() {
        if (!form_ || form_->unloaded()) {
            form_.reset();
            form_ = make_();
        }
        return *form_;
    }

    // The form as it stands, nullptr when none was made yet; may be unloaded.
    F* current() const { return form_.get(); }
    // A form exists that a showing would reuse.
    bool live() const { return form_ && !form_->unloaded(); }

private:
    Factory make_;
    std::unique_ptr<F> form_;
};

}  // namespace k32
