#pragma once

#include <QRect>
#include <QString>

#include <vector>

// Where tform1.ui puts each of its named controls, in logical pixels, laid out
// at the form's designed size: what the window shows until the user resizes it.
struct TDesignedGeometry
{
    QString Name;
    QRect Geometry;
};

std::vector<TDesignedGeometry> DesignedGeometries();
