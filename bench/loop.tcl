proc count_up {n} {
  set i 0
  set s 0
  while {$i < $n} {
    set s [expr {$s + $i}]
    incr i
  }
  return $s
}
puts "loop [count_up 9000000]"
