#pragma once

// A TCP port on 127.0.0.1 that accepts connections and never answers, as a hung database
// server does: the system completes each connection into the listen queue, and nobody ever
// reads or writes. Port() is 0 when no port could be opened.
class TSilentServer
{
public:
    TSilentServer();
    ~TSilentServer();
    TSilentServer(const TSilentServer&) = delete;
    TSilentServer& operator=(const TSilentServer&) = delete;

    int Port() const { return FPort; }
    // Whether a client has connected so far.
    bool Connected() const;

private:
    int FSocket = -1;
    int FPort = 0;
};
