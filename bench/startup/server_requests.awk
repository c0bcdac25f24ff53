# Counts the Wine server requests of one process in a server trace
# (WINEDEBUG=+server, which starts the server with its request trace on):
#   awk -v image=rozaZIDI.exe -f server_requests.awk trace.log
# Prints "<count> <request>" for every request the process's threads made,
# then "<count> total". Under Wine every request is a round trip to another
# process, so on a busy machine it costs a context switch or two: the counts
# are the repeatable part of start-up's cost.
#
# Threads are told apart by the number at the start of each line: the process
# is found from the new_process request that names its image, its first thread
# from the new_thread request on the handle that request returned, and its
# other threads from the new_thread requests its own threads make.
function request_name(line) {
  sub(/^[0-9a-f]+: /, "", line)
  sub(/\(.*/, "", line)
  return line
}

{
  tid = substr($1, 1, length($1) - 1)
}

# The parent asks for the process: remember who asked, to catch the reply.
/: new_process\( / && index($0, "imagepath=") && index($0, image "\"") {
  creator = tid
  next
}
creator != "" && tid == creator && /: new_process\(\) = 0 / {
  match($0, /handle=[0-9a-f]+/)
  handle = substr($0, RSTART + 7, RLENGTH - 7)
  creator_of_thread = tid
  creator = ""
  next
}
# Its first thread, made by the parent on that handle.
creator_of_thread != "" && tid == creator_of_thread && /: new_thread\( process=/ {
  pending_first = index($0, "process=" handle ",") > 0
  next
}
pending_first && tid == creator_of_thread && /: new_thread\(\) = 0 / {
  match($0, /tid=[0-9a-f]+/)
  ours[substr($0, RSTART + 4, RLENGTH - 4)] = 1
  pending_first = 0
  creator_of_thread = ""
  next
}
# Threads the process makes for itself.
(tid in ours) && /: new_thread\( process=ffffffff/ { spawning[tid] = 1 }
(tid in spawning) && /: new_thread\(\) = 0 / {
  match($0, /tid=[0-9a-f]+/)
  ours[substr($0, RSTART + 4, RLENGTH - 4)] = 1
  delete spawning[tid]
}

(tid in ours) && $0 !~ /\) = / && $0 ~ /^[0-9a-f]+: [a-z_]+\(/ {
  name = request_name($0)
  count[name]++
  total++
}

END {
  for (name in count) print count[name], name
  print total + 0, "total"
}
