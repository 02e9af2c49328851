#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <string>

namespace Tarq
{
// Machine-local broadcast of short texts between processes of one user: every participant binds a
// UNIX-domain datagram socket in one private folder (mode 0700); a send reaches every socket there.
class LocalBroadcast
{
public:
    // Called on the receiving thread with the sender and the text of each datagram.
    using Receiver = std::function<void(const std::string& sender, const std::string& text)>;

    LocalBroadcast(const juce::File& folder, Receiver receiver);
    ~LocalBroadcast();
    LocalBroadcast(const LocalBroadcast&) = delete;
    LocalBroadcast& operator=(const LocalBroadcast&) = delete;

    // True when this process could bind its own endpoint (it can send without one).
    bool isListening() const noexcept;
    // Sends to every endpoint in the folder, this process's own included; false when none was reached.
    bool send(const std::string& sender, const std::string& text);

    static constexpr size_t kMaxTextLength = 255;

private:
    class Impl;
    std::unique_ptr<Impl> impl;
};
} // namespace Tarq
