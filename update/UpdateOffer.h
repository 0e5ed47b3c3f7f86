#pragma once

// A newer build offered by the maker's update document.

#include <QString>

struct UpdateOffer
{
    QString url; // the signed program file
    QString name; // the file name it is saved under beside the program
    QString description;

    friend bool operator==(const UpdateOffer &, const UpdateOffer &) = default;
};
