/*
 * Installs the program-wide objects as shared globals while their holder lives and removes them in
 * reverse order when it is destroyed; the data module's holder does the same for the data module.
 */
#include "TProgramObjects.h"

#include "dmodProviders.h"

TProgramObjects::TProgramObjects()
{
    SetDBInfo(&FDBInfo);
    InitCopyDates();
    SetTransactionHandler(&FTransactionHandler);
    SetSQLUpdIns(&FStatementBuilder);
    SetIDMapper(&FIDMapper);
}

TProgramObjects::~TProgramObjects()
{
    SetIDMapper(nullptr);
    SetSQLUpdIns(nullptr);
    SetTransactionHandler(nullptr);
    SetDBInfo(nullptr);
}

TProgramDataModule::TProgramDataModule() : FDataModule(std::make_unique<TdmProvider>())
{
    SetdmProvider(FDataModule.get());
}

TProgramDataModule::~TProgramDataModule()
{
    SetdmProvider(nullptr);
}
