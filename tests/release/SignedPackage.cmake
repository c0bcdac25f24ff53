# cmake -DSOURCE=<tree> -DWORK=<folder> -DGENERATOR=... -DMAKE_PROGRAM=...
#       -DTOOLCHAIN=<file> -DBUILD_TYPE=... -DNAME=<package name>
#       -DOPENSSL=<openssl> -DOSSLSIGNCODE=<osslsigncode> -P SignedPackage.cmake
# A build given a certificate signs the download's program: makes a throwaway
# certificate and key with a random password, builds the download in WORK with
# them (the password only in the environment), and checks that the program in
# the archive carries a valid signature by that certificate, that SHA256SUMS
# holds the signed program's sum, that no file of the build holds the password,
# that signing again gives the same archive, and that a wrong password stops
# the build.
cmake_minimum_required(VERSION 3.20)

foreach(tool OPENSSL OSSLSIGNCODE)
  if(NOT ${tool} OR NOT EXISTS "${${tool}}")
    message(FATAL_ERROR "${tool} not found: scripts/setup.sh installs openssl and osslsigncode")
  endif()
endforeach()

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(failed)
    message(FATAL_ERROR "${what} failed:\n${log}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
string(RANDOM LENGTH 24 password)
set(ENV{ROZAZIDI_TEST_PFX_PASSWORD} "${password}")
run("making the certificate"
    ${OPENSSL} req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=rozaZIDI test signer"
    -addext extendedKeyUsage=codeSigning -keyout ${WORK}/key.pem -out ${WORK}/certificate.pem)
run("packing the certificate and key"
    ${OPENSSL} pkcs12 -export -inkey ${WORK}/key.pem -in ${WORK}/certificate.pem
    -out ${WORK}/signer.pfx -passout env:ROZAZIDI_TEST_PFX_PASSWORD)
file(REMOVE ${WORK}/key.pem)

set(build ${WORK}/build)
unset(ENV{ROZAZIDI_SIGN_PFX})  # the test's certificate, whatever the environment names
set(ENV{ROZAZIDI_SIGN_PASSWORD} "${password}")
run("configuring with the certificate"
    ${CMAKE_COMMAND} -S ${SOURCE} -B ${build} -G ${GENERATOR} -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
    -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DROZAZIDI_TESTS=OFF
    -DROZAZIDI_SIGN_PFX=${WORK}/signer.pfx)
run("the signed build" ${CMAKE_COMMAND} --build ${build} --target package --parallel 4)

set(archive ${build}/${NAME}.zip)
file(ARCHIVE_EXTRACT INPUT ${archive} DESTINATION ${WORK}/unpacked)
set(program ${WORK}/unpacked/${NAME}/rozaZIDI.exe)
execute_process(COMMAND ${OSSLSIGNCODE} verify -in ${program} -CAfile ${WORK}/certificate.pem
                RESULT_VARIABLE failed OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(failed OR NOT log MATCHES "Signature verification: ok" OR NOT log MATCHES "Subject: /CN=rozaZIDI test signer")
  message(FATAL_ERROR "the download's rozaZIDI.exe carries no valid signature by the test certificate:\n${log}")
endif()
execute_process(COMMAND ${OSSLSIGNCODE} verify -in ${build}/app/rozaZIDI.exe
                RESULT_VARIABLE unsigned OUTPUT_QUIET ERROR_QUIET)
if(NOT unsigned)
  message(FATAL_ERROR "the build's own app/rozaZIDI.exe is signed: only the download's copy is")
endif()

file(SHA256 ${program} sum)
file(STRINGS ${WORK}/unpacked/${NAME}/SHA256SUMS sums)
if(NOT "${sum}  rozaZIDI.exe" IN_LIST sums)
  message(FATAL_ERROR "SHA256SUMS does not hold the signed program's sum ${sum}:\n${sums}")
endif()

execute_process(COMMAND grep -r -l -F -e "${password}" ${build}
                RESULT_VARIABLE not_found OUTPUT_VARIABLE holders)
if(NOT not_found EQUAL 1)
  message(FATAL_ERROR "the certificate's password is kept in the build:\n${holders}")
endif()

# Signed again later, the archive is the same: the signature carries the
# entries' time, not the time of signing.
file(RENAME ${archive} ${WORK}/first.zip)
run("signing again" ${CMAKE_COMMAND} --build ${build} --target package)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/first.zip ${archive} RESULT_VARIABLE different)
if(different)
  message(FATAL_ERROR "signing again gave another archive")
endif()

# A wrong password stops the build, with the reason, and leaves no archive.
set(ENV{ROZAZIDI_SIGN_PASSWORD} "not-${password}")
file(REMOVE ${archive})
execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --target package
                RESULT_VARIABLE failed OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT failed OR NOT log MATCHES "cannot sign rozaZIDI.exe" OR EXISTS ${archive})
  message(FATAL_ERROR "a wrong password did not stop the build:\n${log}")
endif()

message(STATUS "the download's rozaZIDI.exe is signed, its sum taken after, reproducibly")
file(REMOVE_RECURSE ${WORK})
