#pragma once

#include "common/DataFiles.h"
#include "platform/Database.h"
#include "resources/EmbeddedResources.h"

#include <QStringList>
#include <QTemporaryDir>

// The database the program ships, unpacked into a folder of its own and opened read-only.
// The program's embedded streams are registered only while it is being unpacked.
class ShippedDatabase
{
public:
    ShippedDatabase()
        : m_db(unpacked(m_dir), platform::Database::Mode::ReadOnly)
    { }

    platform::Database &db() { return m_db; }

private:
    static QString unpacked(const QTemporaryDir &dir)
    {
        QStringList stations;
        registerProgramResources();
        unpackDataFiles(dir.path() + u'/', stations);
        registerEmbeddedResources({});
        return dir.filePath(QStringLiteral("Merovant.db"));
    }

    QTemporaryDir m_dir;
    platform::Database m_db;
};
