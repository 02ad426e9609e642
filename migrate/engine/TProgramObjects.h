#pragma once

#include "uDBUtils_Unidac.h"
#include "uGetDBFormat_Unidac.h"
#include "uIDMapper.h"
#include "uSQLUpdIns_Unidac.h"
#include "uTransactionHandler_UniDAC.h"

#include <memory>

class TdmProvider;

// The process-wide objects of the migration program, created and installed in this order: the
// database-format information, the copy date bounds, the transaction handler, the statement
// builder, the identifier map. They are uninstalled and freed in reverse order. GUI thread only.
class TProgramObjects
{
public:
    TProgramObjects();
    ~TProgramObjects();
    TProgramObjects(const TProgramObjects&) = delete;
    TProgramObjects& operator=(const TProgramObjects&) = delete;

private:
    TDBInfo FDBInfo;
    TTransactionHandler FTransactionHandler;
    TSQLUpdIns FStatementBuilder;
    TIDMapper FIDMapper;
};

// The program's data module, created after the main window and installed while this lives.
class TProgramDataModule
{
public:
    TProgramDataModule();
    ~TProgramDataModule();
    TProgramDataModule(const TProgramDataModule&) = delete;
    TProgramDataModule& operator=(const TProgramDataModule&) = delete;

private:
    std::unique_ptr<TdmProvider> FDataModule;
};
