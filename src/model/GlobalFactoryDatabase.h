#pragma once
// Where the factory database "QXPIDpre.fil" is read and written.

#include <QString>

namespace Global {

// "QXPIDpre.fil"
QString FactoryDatabaseName();

// The factory database to open. For reading (the "Settings" table) it is the
// one in the program folder. For writing (the "IOListing" table) it is the
// one in the writable folder: when the program folder cannot be written, a
// copy of the factory database is made there on first need.
QString FactoryDatabasePath(bool forWriting);

} // namespace Global
