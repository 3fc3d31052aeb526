#pragma once
// The downloaded series the document benchmarks start from: one Terrion's
// identification, the object numbers going round, readings spread over the
// diagram's range.

#include "data/TerrionData.h"

#include <cstdint>
#include <string>

class CBenchSeries
{
public:
    /// series objects of readings readings each; every invalidEvery-th
    /// reading (0: none) carries no current.
    static CTerrionData::TObjects Objects(int series, int readings, int invalidEvery = 0)
    {
        CTerrionData::TObjects objects(static_cast<std::size_t>(series));
        for (int i = 0; i < series; ++i)
        {
            auto& o = objects[static_cast<std::size_t>(i)];
            o.ident.typeName = L"Terrion";
            o.ident.serialNumber = L"TN12-345-6789";
            o.ident.firmwareVersion = L"2.0.1";
            o.ident.hardwareRevision = L"HW 1.1";
            o.ident.signature = L"0A000001";
            o.objectNumber = static_cast<std::uint16_t>(i % 256);
            for (int r = 0; r < readings; ++r)
                o.readings.push_back(
                    {10.0 + (i * 7 + r) % 300, 0x10,
                     static_cast<std::uint16_t>(invalidEvery > 0 && r % invalidEvery == 0 ? 0 : 10)});
        }
        return objects;
    }
};
