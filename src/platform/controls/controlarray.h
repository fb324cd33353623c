#pragma once
// An indexed array of controls of one kind, as the layouts have them
// (cmdCopy(0), cmdCopy(1)): every element shares the name and carries its index.

#include <memory>
#include <string>
#include <vector>

namespace k32 {

class Form;

template <class C>
class ControlArray {
public:
    template <class... Args>
    ControlArray(Form& form, const std::string& name, int count, Args&... args) {
        items_.reserve(count);
        for (int i = 0; i < count; ++i) items_.push_back(std::make_unique<C>(form, name, i, args...));
    }
    C& operator[](int i) { return *items_.at(i); }
    const C& operator[](int i) const { return *items_.at(i); }
    int size() const { return int(items_.size()); }
    bool contains(int i) const { return i >= 0 && i < size(); }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }

private:
    std::vector<std::unique_ptr<C>> items_;
};

}  // namespace k32
