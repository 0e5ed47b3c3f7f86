#pragma once

// The numbers of the messages the workers post to the windows.

#include <QtGlobal>

enum : quint32 {
    MsgUserBase = 1024,
    MsgDone = MsgUserBase + 1001, // a remaining-ticket query ended
    MsgFailed = MsgUserBase + 1002,
    MsgClassifiedsDone = MsgUserBase + 1003,
    MsgClassifiedsFailed = MsgUserBase + 1004,
    MsgStationPairDone = MsgUserBase + 1005,
    MsgStationPairFailed = MsgUserBase + 1006,
    MsgTrainStopsDone = MsgUserBase + 1007,
    MsgTrainStopsFailed = MsgUserBase + 1008,
    MsgRailwayListingsDone = MsgUserBase + 1009,
    MsgRailwayListingsFailed = MsgUserBase + 1010,
    MsgUpdateUnreadable = 11122,
    MsgUpdateAnswer = 11123,
};
