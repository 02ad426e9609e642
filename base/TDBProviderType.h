#pragma once

// The database systems a configuration file can name, in this order.
enum TDBProviderType {
    dbpAccess,
    dbpSQLite,
    dbpMSSQL,
    dbpFirebird,
    dbpOracle,
    dbpMySQL,
    dbpNexusDB,
    dbpPostgreSQL,
    dbpUndefined
};
