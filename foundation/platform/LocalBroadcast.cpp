/*
 * Passes short texts between processes through datagram sockets that lie as files in one shared
 * folder. The constructor checks the folder, binds an endpoint of its own there and starts a
 * thread that polls it and hands valid messages to the receiver. Sending goes another way: it
 * lists the folder and writes one datagram to each socket file found, over a temporary socket. So
 * sending needs only an accepted folder, while receiving also needs the bound socket and the
 * running thread.
 */
#include "foundation/platform/LocalBroadcast.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Tarq
{
namespace
{
constexpr char kMagic[4] = {'T', 'Q', 'N', '1'};
constexpr const char* kSuffix = ".sock";

// The address of a socket file. sun_path holds 108 bytes: a longer path is reached through a descriptor of
// its folder, so deep folders (ORVEL_HOME in a build tree) still work.
class SocketAddress
{
public:
    SocketAddress(const std::string& folder, const std::string& name)
    {
        // The comparison is strict because the terminating zero must fit too: 107 characters is
        // the longest path used directly.
        const auto full = folder + "/" + name;
        if (full.size() < sizeof(sockaddr_un::sun_path))
            path = full;
        else if ((folderFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) >= 0)
            path = "/proc/self/fd/" + std::to_string(folderFd) + "/" + name;
    }
    // The /proc/self/fd path resolves only while the descriptor is open, so this object must
    // outlive the bind or sendto that uses the filled address.
    ~SocketAddress()
    {
        if (folderFd >= 0)
            ::close(folderFd);
    }
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;

    bool fill(sockaddr_un& address) const
    {
        std::memset(&address, 0, sizeof(address));
        address.sun_family = AF_UNIX;
        // The path is empty when the folder could not be opened; it can still be too long when the
        // file name itself is long.
        if (path.empty() || path.size() >= sizeof(address.sun_path))
            return false;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        return true;
    }

private:
    std::string path;
    int folderFd = -1;
};

// The folder must be ours and private: anyone who can write there could inject messages.
bool preparePrivateFolder(const juce::File& folder)
{
    folder.getParentDirectory().createDirectory();
    const auto path = folder.getFullPathName().toStdString();
    // An existing folder is accepted here and judged by the checks below. Creating it with 0700
    // leaves no moment in which others could enter it.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    // lstat does not follow links, so a symbolic link is refused even when it points to a folder
    // of this user.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    // Only group and other bits matter: 0755 & 077 is 055, so such a folder is tightened to 0700,
    // and refused if that fails.
    if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0)
        return false;
    return true;
}

bool isPrintable(const std::string& text)
{
    // The cast keeps bytes from 0x80 up, as in UTF-8, from counting as negative and so as control
    // characters. A zero byte is refused, which keeps the separator in a datagram unambiguous.
    // Empty text passes.
    for (const char ch : text)
        if (const auto c = static_cast<unsigned char>(ch); c < 0x20 || c == 0x7f)
            return false;
    return true;
}
} // namespace

// The folder, the path and the descriptor are settled in the constructor before the thread starts
// and stay unchanged until the destructor has stopped it, so they are read without a lock.
class LocalBroadcast::Impl : private juce::Thread
{
public:
    Impl(const juce::File& f, Receiver r) : juce::Thread("LocalBroadcast"), folder(f), receiver(std::move(r))
    {
        folderOk = preparePrivateFolder(folder);
        if (!folderOk)
            return;
        // The random part tells apart several instances within one process, which share the
        // process id.
        const auto ownName = (juce::String(::getpid()) + "-" + juce::String::toHexString(juce::Random().nextInt())
                              + kSuffix)
                                 .toStdString();
        ownPath = folder.getChildFile(ownName).getFullPathName().toStdString();
        const SocketAddress own(folder.getFullPathName().toStdString(), ownName);
        sockaddr_un address {};
        if (!own.fill(address))
            return;
        socketFd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (socketFd < 0)
            return;
        if (::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        {
            ::close(socketFd);
            // Back to -1, so that listening() answers false and the destructor neither closes the
            // descriptor again nor removes the file.
            socketFd = -1;
            return;
        }
        ::chmod(ownPath.c_str(), 0600);
        startThread(juce::Thread::Priority::low);
    }

    ~Impl() override
    {
        // The thread must have ended before its socket is closed. The wait has no limit, but run()
        // looks at the exit flag at least every 100 ms unless the receiver is busy.
        signalThreadShouldExit();
        stopThread(-1);
        if (socketFd >= 0)
        {
            ::close(socketFd);
            ::unlink(ownPath.c_str());
        }
    }

    bool listening() const noexcept { return socketFd >= 0; }

    bool send(const std::string& sender, const std::string& text)
    {
        if (!folderOk || text.empty() || text.size() > kMaxTextLength || sender.size() > kMaxTextLength || !isPrintable(text)
            || !isPrintable(sender))
            return false;
        // Layout: magic, sender, a zero byte, text. Sender "a" with text "hi" takes 4 + 1 + 1 + 2
        // = 8 bytes.
        std::string datagram(kMagic, sizeof(kMagic));
        datagram += sender;
        datagram += '\0';
        datagram += text;

        const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        bool reached = false;
        const auto folderPath = folder.getFullPathName().toStdString();
        if (DIR* dir = ::opendir(folderPath.c_str()))
        {
            while (const dirent* entry = ::readdir(dir))
            {
                const std::string name(entry->d_name);
                // The length test comes first, so the subtraction cannot wrap for short names such
                // as "." and "..".
                if (name.size() <= std::strlen(kSuffix)
                    || name.compare(name.size() - std::strlen(kSuffix), std::string::npos, kSuffix) != 0)
                    continue;
                const auto path = folderPath + "/" + name;
                const SocketAddress target(folderPath, name);
                sockaddr_un address {};
                if (!target.fill(address))
                    continue;
                // A receiver whose queue is full gets a few short retries before this message is given up.
                ssize_t sent = -1;
                // The caller waits here: a receiver that stays full costs it about 20 ms, and
                // others in the folder are served only afterwards.
                for (int attempt = 0; attempt < 20; ++attempt)
                {
                    sent = ::sendto(fd, datagram.data(), datagram.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                                    reinterpret_cast<sockaddr*>(&address), sizeof(address));
                    if (sent >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOBUFS))
                        break;
                    ::usleep(1000);
                }
                if (sent == ssize_t(datagram.size()))
                    reached = true;
                else if (errno == ECONNREFUSED)
                    ::unlink(path.c_str()); // left behind by a process that ended without cleaning up
            }
            ::closedir(dir);
        }
        ::close(fd);
        return reached;
    }

private:
    void run() override
    {
        // The longest datagram send() builds is 4 + 255 + 1 + 255 = 515 bytes, which fits the 518
        // here.
        char buffer[2 * kMaxTextLength + 8];
        while (!threadShouldExit())
        {
            pollfd p {socketFd, POLLIN, 0};
            const int ready = ::poll(&p, 1, 100);
            if (ready <= 0 || (p.revents & POLLIN) == 0)
                continue;
            const auto n = ::recv(socketFd, buffer, sizeof(buffer), MSG_DONTWAIT);
            // Six bytes are the least a message can have: the magic, the separator and one
            // character of text. A failed recv gives -1 and is dropped here too.
            if (n < ssize_t(sizeof(kMagic)) + 2 || std::memcmp(buffer, kMagic, sizeof(kMagic)) != 0)
                continue;
            const std::string body(buffer + sizeof(kMagic), size_t(n) - sizeof(kMagic));
            // The first zero byte ends the sender. A further one would fall into the text and fail
            // the printable check.
            const auto split = body.find('\0');
            if (split == std::string::npos)
                continue;
            auto sender = body.substr(0, split);
            auto text = body.substr(split + 1);
            if (text.empty() || !isPrintable(text) || !isPrintable(sender))
                continue;
            // Runs on this thread, so a slow receiver holds up reading and lets the socket's queue
            // fill.
            if (receiver)
                receiver(sender, text);
        }
    }

    juce::File folder;
    Receiver receiver;
    std::string ownPath;
    int socketFd = -1;
    bool folderOk = false;
};

LocalBroadcast::LocalBroadcast(const juce::File& folder, Receiver receiver)
    : impl(std::make_unique<Impl>(folder, std::move(receiver)))
{
}

LocalBroadcast::~LocalBroadcast() = default;

bool LocalBroadcast::isListening() const noexcept
{
    return impl->listening();
}

bool LocalBroadcast::send(const std::string& sender, const std::string& text)
{
    return impl->send(sender, text);
}
} // namespace Tarq
