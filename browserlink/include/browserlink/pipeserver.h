// The named-pipe server of one browser run.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/os.h"

class CommunicationAutomaton;
class MessageMemory;

constexpr const char* kBrowserPipeName = "BrowserPipeName";

// The system's message text for the calling thread's last error; empty for code 0.
std::string lastErrorText();

class PipeServerImpl {
public:
    PipeServerImpl(CommunicationAutomaton& automaton, std::string name);
    ~PipeServerImpl();

    bool create();
    void listen();
    void closePipe();

    CommunicationAutomaton& automaton;
    const std::string name;
    platform::Pipe pipe = nullptr;
    std::atomic<bool> listening{false};
    // Clients accepted besides this process itself (the started browser); 0: none.
    std::atomic<uint32_t> allowedClient{0};
};

class PipeServer {
public:
    explicit PipeServer(CommunicationAutomaton& automaton, std::string name = kBrowserPipeName);
    ~PipeServer();

    bool create();
    void listen();
    bool isListening() const;
    // The started browser's process id; only it and this process may connect.
    void allowClient(uint32_t processId);
    void closePipe();

    PipeServerImpl& impl() { return *impl_; }

private:
    std::unique_ptr<PipeServerImpl> impl_;
};

// A whole message read from the pipe into the memory's text (process heap), which it ends
// with a NUL after the message's bytes. False when the read failed.
bool readMessage(PipeServerImpl& server, MessageMemory& memory);
// Writes all bytes (one 0-byte write for an empty message).
bool sendMessage(PipeServerImpl& server, const char* buffer, uint32_t length);
// Serves a connected browser until a read or a write fails; 0, or -1 without a pipe.
int InstanceThread(PipeServerImpl* server);
