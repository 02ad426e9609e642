#pragma once

#include <QString>

// How long a connection to a database server may take to be answered. A server that accepts
// the connection and then says nothing (a hung server, a port another program listens on)
// would otherwise keep the program waiting for minutes.
inline constexpr int ConnectTimeoutSeconds = 15;

// The message for a server that did not answer within ConnectTimeoutSeconds, naming it and its
// port; Detail is the client library's own text (may be empty).
QString NoAnswerMessage(const QString& Server, int Port, const QString& Detail);

// Whether a connect that failed after ElapsedMs ran into the timeout rather than into an
// answer of the server (a refusal, a wrong password).
bool RanIntoConnectTimeout(qint64 ElapsedMs);
