/*
 * Looks up login rows in the calendar of the current local month: the odd list for January, March
 * and so on, the even list otherwise. Both member lookups read today's date from DataLinks on each
 * call, so answers change when the month does.
 */
#include "data/DataMonthlyLoginModel.h"

#include <algorithm>

#include "data/DataLinks.h"

int DataMonthlyLoginModel::DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

const DataMonthlyLogin* DataMonthlyLoginModel::GetDataForDay(const std::vector<DataMonthlyLogin>& collection,
                                                             int day) {
    // The cast keeps the comparison signed; a negative day would otherwise convert to a huge
    // unsigned number.
    if (static_cast<long long>(collection.size()) < day) return nullptr;
    for (const auto& row : collection)
        if (row.day == day) return &row;
    return nullptr;
}

const DataMonthlyLogin* DataMonthlyLoginModel::GetMonthlyLoginDataForDay(int day) const {
    DataLinks::LocalDate today = DataLinks::Get().localDate();
    if (day > DaysInMonth(today.year, today.month)) return nullptr;
    return GetDataForDay(today.month % 2 == 1 ? odd : even, day);
}

int DataMonthlyLoginModel::GetDaysInMonth() const {
    DataLinks::LocalDate today = DataLinks::Get().localDate();
    const auto& list = today.month % 2 == 1 ? odd : even;
    if (list.empty()) return 0;
    // Reads the length from the last row, so rows must be in ascending day order.
    return std::min(list.back().day, DaysInMonth(today.year, today.month));
}
