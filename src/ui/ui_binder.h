// Binds widget references by path and names every missing one; a missing reference is pointed
// at a hidden stand-in so that a broken layout is reported at start-up and never crashes later.
// Used by CanvasMgr, RewardMgr, MessageMgr and the other screen components when the scene starts.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/widgets/widget.h"
#include "platform/widgets/widget_loader.h"

class UiBinder {
public:
    UiBinder(platform::Widget& root, std::string what) : root_(root), binder_(root, std::move(what)) {}

    template <class T>
    T* Bind(T*& slot, const std::string& path) {
        if (!binder_.Bind(slot, path)) {
            auto standIn = std::make_unique<T>(path);
            standIn->SetActive(false);
            slot = standIn.get();
            standIns_.push_back(std::move(standIn));
        }
        return slot;
    }
    bool Ok() const { return binder_.Ok(); }
    std::string Error() const { return binder_.Error(); }
    platform::Widget& Root() { return root_; }
    // The stand-ins live as long as the widgets bound to them are used.
    std::vector<std::unique_ptr<platform::Widget>> TakeStandIns() { return std::move(standIns_); }

private:
    platform::Widget& root_;
    platform::WidgetBinder binder_;
    std::vector<std::unique_ptr<platform::Widget>> standIns_;
};
