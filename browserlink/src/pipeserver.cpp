#include "browserlink/pipeserver.h"

#include <cstring>

#include "browserlink/communicationautomaton.h"
#include "browserlink/host.h"

std::string lastErrorText() { return platform::errorText(platform::lastErrorCode()); }

// ---- PipeServerImpl ---------------------------------------------------------------------------

PipeServerImpl::PipeServerImpl(CommunicationAutomaton& a, std::string n)
    : automaton(a), name(std::move(n)) {}

PipeServerImpl::~PipeServerImpl() { closePipe(); }

void PipeServerImpl::closePipe() {
    if (pipe) platform::closePipe(pipe);
    pipe = nullptr;
    listening = false;
}

bool PipeServerImpl::create() {
    pipe = platform::createPipeServer(name);
    if (!pipe) {
        LinkLogFormat("CreateNamedPipe failed, GLE=%s.\n", lastErrorText().c_str());
        return false;
    }
    listening = true;
    return true;
}

void PipeServerImpl::listen() {
    listening = true;
    for (;;) {
        if (!platform::connectPipe(pipe)) {
            std::string error = lastErrorText();
            listening = false;
            LinkLogFormat("The client not conneted. %s", error.c_str());
            closePipe();
            return;
        }
        // Only the started browser and this process (the watchdog) may talk to us.
        uint32_t client = platform::pipeClientProcessId(pipe);
        if (client != 0 && (client == platform::currentProcessId() || client == allowedClient))
            break;
        LinkLogFormat("Pipe client of process %u refused.", static_cast<unsigned>(client));
        platform::disconnectPipe(pipe);
    }
    listening = false;
    LinkLogFormat("Pipes connected");
    InstanceThread(this);
}

// ---- PipeServer -------------------------------------------------------------------------------------

PipeServer::PipeServer(CommunicationAutomaton& automaton, std::string name)
    : impl_(std::make_unique<PipeServerImpl>(automaton, std::move(name))) {}
PipeServer::~PipeServer() = default;
bool PipeServer::create() { return impl_->create(); }
void PipeServer::listen() { impl_->listen(); }
bool PipeServer::isListening() const { return impl_->listening; }
void PipeServer::allowClient(uint32_t processId) { impl_->allowedClient = processId; }
void PipeServer::closePipe() { impl_->closePipe(); }

// ---- messages ---------------------------------------------------------------------------------------

bool readMessage(PipeServerImpl& server, char** buffer, uint32_t* length) {
    *buffer = nullptr;
    *length = 0;
    // Chunks are read straight into one buffer that grows by doubling, so that a long
    // message costs linear time.
    size_t capacity = platform::kPipeBufferSize;
    char* message = static_cast<char*>(platform::heapAllocate(capacity));
    if (!message) return false;
    uint64_t total = 0;
    for (;;) {
        if (capacity - total < platform::kPipeBufferSize) {
            size_t grown = capacity * 2;
            char* bigger = static_cast<char*>(platform::heapResize(message, grown));
            if (!bigger) {
                platform::heapRelease(message);
                return false;
            }
            message = bigger;
            capacity = grown;
        }
        uint32_t got = 0;
        platform::ReadResult result =
            platform::readPipe(server.pipe, message + total, platform::kPipeBufferSize, &got);
        if (result == platform::ReadResult::Failed) {
            LinkLogFormat("Pipe readMessage  failed, GLE=%s.\n", lastErrorText().c_str());
            platform::heapRelease(message);
            return false;
        }
        total += got;
        if (total > UINT32_MAX) {  // the length is a 32-bit number
            platform::heapRelease(message);
            return false;
        }
        if (result == platform::ReadResult::Complete) break;
    }
    *buffer = message;
    *length = static_cast<uint32_t>(total);
    return true;
}

bool sendMessage(PipeServerImpl& server, const char* buffer, uint32_t length) {
    static const char kNothing = 0;
    const char* p = buffer ? buffer : &kNothing;
    uint32_t remaining = length;
    for (;;) {
        uint32_t written = 0;
        if (!platform::writePipe(server.pipe, p, remaining, &written)) {
            LinkLogFormat("Pipe sendMessage  failed, GLE=%s.\n", lastErrorText().c_str());
            return false;
        }
        if (written >= remaining) return true;
        remaining -= written;
        p += written;
    }
}

int InstanceThread(PipeServerImpl* server) {
    LinkLogFormat("InstanceThread");
    if (!server || !server->pipe) {
        LinkLogFormat("%s%s%s", "\nERROR - Pipe Server Failure:\n",
                      "   InstanceThread got an unexpected NULL value in lpvParam.\n",
                      "   InstanceThread exitting.\n");
        return -1;
    }
    LinkLogFormat("InstanceThread created, receiving and processing messages.\n");
    for (;;) {
        char* request = nullptr;
        uint32_t requestLength = 0;
        char* reply = nullptr;
        uint32_t replyLength = 0;
        bool ending = false;
        if (!readMessage(*server, &request, &requestLength)) {
            LinkLogFormat("Communication problem during recieve, probably HeapAlloc.");
            ending = true;
        } else {
            const void* nul = std::memchr(request, 0, requestLength);
            size_t textLength = nul ? static_cast<size_t>(static_cast<const char*>(nul) - request)
                                    : requestLength;
            if (!server->automaton.processMessage(request, textLength, &reply, &replyLength))
                LinkLogFormat("Message does not correspording to communication protocol of Pushdown Automata.");
            if (!sendMessage(*server, reply, replyLength)) {
                LinkLogFormat("Communication problem during sending.");
                ending = true;
            }
        }
        if (reply) LinkReplies().release(reply);
        platform::heapRelease(request);
        if (ending) {
            platform::flushPipe(server->pipe);
            platform::disconnectPipe(server->pipe);
            server->closePipe();
            LinkLogFormat("InstanceThread exitting.\n");
            return 0;
        }
    }
}
