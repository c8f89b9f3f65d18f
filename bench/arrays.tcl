proc one_round {n} {
  set i 0
  while {$i < $n} {
    set a(key$i) [expr {$i * 3}]
    incr i
  }
  set sum 0
  set i 0
  while {$i < $n} {
    set sum [expr {$sum + $a(key$i)}]
    incr i
  }
  return [expr {$sum + [array size a]}]
}
proc arrays {rounds n} {
  set total 0
  set r 0
  while {$r < $rounds} {
    set total [expr {$total + [one_round $n]}]
    incr r
  }
  return $total
}
puts "arrays [arrays 30 20000]"
