var desc='<p>12小时保温，一键开盖。</p><p><img src="{{MARKET}}/img/1006.png"></p>';
