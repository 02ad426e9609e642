#pragma once

class TKladdeConnector;

// Whether two configured connectors name the same database: the same database system and, for
// a file database (Access, SQLite), the same file, compared by its canonical path; for a server,
// the same server (letter case ignored), port (0 standing for the system's default port) and
// database (letter case ignored). A migration between them would empty the source's own tables.
bool NameSameDatabase(const TKladdeConnector& Source, const TKladdeConnector& Destination);
