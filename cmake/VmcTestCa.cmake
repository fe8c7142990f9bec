# A throwaway certificate authority and a server certificate for 127.0.0.1,
# made once per build folder at configure time. Only the test processes (and
# the walk set-up of tools/fake-backend.sh) trust the authority; the program
# itself never does unless the machine's store is told to.
function(vmc_make_test_ca dir)
  find_program(VMC_OPENSSL openssl REQUIRED)
  if(EXISTS "${dir}/server.crt" AND EXISTS "${dir}/server.key" AND EXISTS "${dir}/ca.crt")
    return()
  endif()
  file(MAKE_DIRECTORY "${dir}")
  file(WRITE "${dir}/server.ext"
       "basicConstraints=CA:FALSE\n"
       "keyUsage=digitalSignature,keyEncipherment\n"
       "extendedKeyUsage=serverAuth\n"
       "subjectAltName=IP:127.0.0.1,DNS:localhost\n")
  set(steps
    "req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out ca.crt -days 3650 -subj /CN=velmoracode-test-ca -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign"
    "req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout server.key -out server.csr -subj /CN=127.0.0.1"
    "x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -out server.crt -days 3650 -extfile server.ext")
  foreach(step IN LISTS steps)
    separate_arguments(args UNIX_COMMAND "${step}")
    execute_process(COMMAND "${VMC_OPENSSL}" ${args} WORKING_DIRECTORY "${dir}"
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "openssl ${step} failed: ${err}")
    endif()
  endforeach()
  file(REMOVE "${dir}/server.csr")
endfunction()
