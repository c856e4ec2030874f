#include "browserlink/pipeserver.h"

#include <cstring>

#include "browserlink/communicationautomaton.h"
#include "browserlink/host.h"
#include "browserlink/messagememory.h"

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

bool readMessage(PipeServerImpl& server, MessageMemory& memory) {
    // Chunks are read straight into the connection's text, which grows by doubling, so
    // that a long message costs linear time.
    uint64_t total = 0;
    for (;;) {
        char* room = memory.room(static_cast<size_t>(total), platform::kPipeBufferSize);
        if (!room) return false;
        uint32_t got = 0;
        platform::ReadResult result =
            platform::readPipe(server.pipe, room, platform::kPipeBufferSize, &got);
        if (result == platform::ReadResult::Failed) {
            LinkLogFormat("Pipe readMessage  failed, GLE=%s.\n", lastErrorText().c_str());
            return false;
        }
        total += got;
        if (total > UINT32_MAX) return false;  // the length is a 32-bit number
        if (result == platform::ReadResult::Complete) break;
    }
    memory.endText(static_cast<size_t>(total));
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
    // The messages' memory is kept for the connection; while a document of the last
    // message lives on in the automaton's stack, the next one gets memory of its own.
    std::shared_ptr<MessageMemory> memory;
    for (;;) {
        char* reply = nullptr;
        uint32_t replyLength = 0;
        bool ending = false;
        if (!memory || memory.use_count() > 1) memory = MessageMemory::create();
        if (!memory || !readMessage(*server, *memory)) {
            LinkLogFormat("Communication problem during recieve, probably HeapAlloc.");
            ending = true;
        } else {
            // The text ends at the first NUL, or after the message's bytes.
            if (!server->automaton.processMessage(memory, &reply, &replyLength))
                LinkLogFormat("Message does not correspording to communication protocol of Pushdown Automata.");
            if (!sendMessage(*server, reply, replyLength)) {
                LinkLogFormat("Communication problem during sending.");
                ending = true;
            }
        }
        if (reply) LinkReplies().release(reply);
        if (ending) {
            memory.reset();
            platform::flushPipe(server->pipe);
            platform::disconnectPipe(server->pipe);
            server->closePipe();
            LinkLogFormat("InstanceThread exitting.\n");
            return 0;
        }
    }
}
