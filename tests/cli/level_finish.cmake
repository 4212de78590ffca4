# Two headless races of Level_1_1 with no input, each from a fresh profile that has played the
# tutorial: the assembled rider reaches the finish line and both store the same finish time, to the
# digit. cmake -DEXE=... -DWORK=... -P level_finish.cmake
set(profile [=[{"didPlayTutorial": true,
 "CharacterSkinSelections": {"mainSelectedSkin": {"identifier": "CH_Mia"}},
 "RideSkinSelections": {"mainSelectedSkin": {"identifier": "RI_Tube"}},
 "CharacterUnlocks": {"playerCharacterUnlocks": [{"identifier": "CH_Mia"}]},
 "RideUnlocks": {"playerRideUnlocks": [{"identifier": "RI_Tube"}]},
 "selectedWorldIndex": 1, "selectedLevelIndex": 1}]=])

set(times "")
foreach(run 1 2)
  set(dir "${WORK}/run${run}")
  file(REMOVE_RECURSE "${dir}")
  file(WRITE "${dir}/Player/PlayerData.txt" "${profile}")
  execute_process(COMMAND "${EXE}" --headless --seconds 180 --data-dir "${dir}" --scene Level_1_1
                          --log-file "${dir}/run.log"
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET TIMEOUT 300)
  if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "run ${run}: exit ${rc}")
  endif()
  file(READ "${dir}/run.log" log)
  if(NOT log MATCHES "Race won in")
    message(FATAL_ERROR "run ${run}: the rider did not reach the finish line:\n${log}")
  endif()
  file(READ "${dir}/Player/PlayerData.txt" saved)
  if(NOT saved MATCHES "\"levelIdentifier\": *1,[^}]*\"fastestTime\": *([0-9.eE+-]+)")
    message(FATAL_ERROR "run ${run}: no finish time stored for level 1:\n${saved}")
  endif()
  list(APPEND times "${CMAKE_MATCH_1}")
endforeach()
list(GET times 0 first)
list(GET times 1 second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the two races stored different finish times: ${first} and ${second}")
endif()
message(STATUS "both races finished in ${first} s")
