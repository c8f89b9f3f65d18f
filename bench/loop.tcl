proc loop {n} {
  set i 0
  set s 0
  while {$i < $n} {
    set s [expr {$s + $i}]
    incr i
  }
  return $s
}
puts "loop [loop 9000000]"
