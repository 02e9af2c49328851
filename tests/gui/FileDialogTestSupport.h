#pragma once

#include "GuiTestSupport.h"

#include "gui/toolkit/dialogs/FileDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace GuiTest
{
// Runs what opens a file dialog; the dialog it opened, or null (with a failure) when it opened none.
inline std::shared_ptr<Tarq::FileDialog> openFileDialog(const std::function<void()>& opening)
{
    const auto before = Tarq::FileDialog::openDialogs().size();
    opening();
    const auto open = Tarq::FileDialog::openDialogs();
    EXPECT_EQ(open.size(), before + 1) << "one file dialog opens";
    return open.size() > before ? open.back() : nullptr;
}

// Answers a file dialog as a click in the framework's own dialog box does (the chooser on machines without a
// desktop one, as the test machines): the file typed into its name field, then OK (accept) or Cancel. Waits
// until the dialog has answered.
inline void answerFileDialog(Tarq::FileDialog& dialog, const juce::File& file, bool accept)
{
    auto* box = dynamic_cast<juce::FileChooserDialogBox*>(juce::ModalComponentManager::getInstance()->getModalComponent(0));
    if (box == nullptr)
        dialog.answer(accept ? juce::Array<juce::File>{file} : juce::Array<juce::File>{});
    else
    {
        std::function<juce::FileBrowserComponent*(juce::Component&)> find =
            [&](juce::Component& c) -> juce::FileBrowserComponent*
        {
            if (auto* b = dynamic_cast<juce::FileBrowserComponent*>(&c)) return b;
            for (auto* child : c.getChildren())
                if (auto* b = find(*child)) return b;
            return nullptr;
        };
        auto* browser = find(*box);
        ASSERT_NE(browser, nullptr);
        browser->setFileName(file.getFullPathName());
        box->exitModalState(accept ? 1 : 0);
    }
    const auto self = dialog.shared_from_this();
    EXPECT_TRUE(runUntil(
        [&]
        {
            const auto open = Tarq::FileDialog::openDialogs();
            return std::find(open.begin(), open.end(), self) == open.end();
        }))
        << "the dialog answers";
    pump(20);
}
} // namespace GuiTest
