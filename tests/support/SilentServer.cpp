/*
 * Opens a loopback TCP listener on a port the system picks, reads that port back, and reports
 * through a zero-timeout poll whether a client has connected.
 */
#include "SilentServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

TSilentServer::TSilentServer()
{
    FSocket = socket(AF_INET, SOCK_STREAM, 0);
    if (FSocket < 0)
        return;
    sockaddr_in Address = {};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t Length = sizeof(Address);
    // Port 0 in Address asks for any free port, and getsockname then fills in the one chosen; on
    // any failure FPort stays 0 and the socket is closed only by the destructor.
    if (bind(FSocket, reinterpret_cast<sockaddr*>(&Address), Length) != 0 || listen(FSocket, 16) != 0
        || getsockname(FSocket, reinterpret_cast<sockaddr*>(&Address), &Length) != 0)
        return;
    FPort = ntohs(Address.sin_port);
}

TSilentServer::~TSilentServer()
{
    if (FSocket >= 0)
        close(FSocket);
}

bool TSilentServer::Connected() const
{
    // A connection waiting in the listen queue makes the socket readable.
    pollfd Poll{FSocket, POLLIN, 0};
    // Short-circuit keeps poll from being called on an invalid socket.
    return FSocket >= 0 && poll(&Poll, 1, 0) > 0;
}
