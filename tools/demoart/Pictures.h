#pragma once

#include <QList>
#include <QString>

class Sketch;

struct Picture
{
    QString name; // base name of the JPEG, as the questions refer to it
    void (*draw)(Sketch&);
};

inline constexpr int kPictureWidth = 280;
inline constexpr int kPictureHeight = 288;

const QList<Picture>& demoPictures();
