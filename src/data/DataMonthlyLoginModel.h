#pragma once
// The daily login calendars: one reward per day of the month, one calendar for odd and one for even
// months.

#include <cstdint>
#include <vector>

#include "data/DataReward.h"
#include "engine/data/JsonRecord.h"

struct DataMonthlyLogin {
    int32_t day = 0;
    DataReward rewardData;
};

class DataMonthlyLoginModel {
public:
    std::vector<DataMonthlyLogin> odd;
    std::vector<DataMonthlyLogin> even;

    DataMonthlyLoginModel() = default;
    DataMonthlyLoginModel(std::vector<DataMonthlyLogin> oddRows, std::vector<DataMonthlyLogin> evenRows)
        : odd(std::move(oddRows)), even(std::move(evenRows)) {}

    // The row of a day of the current local month; none past the month's end or the calendar.
    const DataMonthlyLogin* GetMonthlyLoginDataForDay(int day) const;
    static const DataMonthlyLogin* GetDataForDay(const std::vector<DataMonthlyLogin>& collection, int day);
    // The calendar length shown, capped at the month's days; 0 for an empty calendar.
    int GetDaysInMonth() const;
    static int DaysInMonth(int year, int month);
};

SP_JSON_FIELDS(DataMonthlyLogin, day, rewardData)
SP_JSON_FIELDS(DataMonthlyLoginModel, odd, even)
