#pragma once

#include "FtpServer.h"
#include "TestFolder.h"

// Writes the test server into the installation configuration as
// data/verdanta.ini.example documents it: the transfer server, its account
// (with the default password) and certificate, and the backup server.
inline void configureAsDocumented(TestFolder &f, const FtpServer &server)
{
    f.setConfig("Transfer/Host", server.host());
    f.setConfig("Transfer/User", FtpServer::User);
    f.setConfig("Transfer/Password", FtpServer::Password);
    f.setConfig("Transfer/CAFile", server.caFile());
    f.setConfig("Backup/URL", server.host());
}
