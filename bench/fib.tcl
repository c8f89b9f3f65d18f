proc fib_rec {n} {
  if {$n < 2} {return $n}
  return [expr {[fib_rec [expr {$n - 1}]] + [fib_rec [expr {$n - 2}]]}]
}
puts "fib [fib_rec 30]"
